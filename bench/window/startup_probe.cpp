// Starts each program RUNS times on the current X display and measures, for each start, the
// time until its first window is mapped, and its peak resident memory once it has settled after
// that: its first paint comes after the window is mapped. Prints the medians, and their ratios
// to the last program named (the floor).
//
//   startup_probe RUNS PROGRAM... FLOOR
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Start {
    double milliseconds;
    double peak_mib;
};

// The process's peak resident memory so far, in KiB.
long PeakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Waits until the peak has not grown for a while: the first paint is done and the program idles.
void AwaitSettled(pid_t pid) {
    using namespace std::chrono_literals;
    constexpr auto kStep = 10ms;
    constexpr int kStillSteps = 25;
    constexpr int kMostSteps = 500;
    long peak = PeakKiB(pid);
    for (int step = 0, still = 0; step < kMostSteps && still < kStillSteps; ++step) {
        std::this_thread::sleep_for(kStep);
        const long now = PeakKiB(pid);
        still = now == peak ? still + 1 : 0;
        peak = now;
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Start StartOnce(const char* program) {
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, nullptr),
                                                                   xcb_disconnect);
    if (xcb_connection_has_error(x.get())) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        std::exit(1);
    }
    // Every window mapped as a child of the root (a new top-level, or the window manager's
    // frame around one) is reported to us.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.get(), root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x.get());

    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    double milliseconds = -1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(x.get())) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                            !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
        std::free(event);
        if (mapped) {
            milliseconds = std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - started)
                               .count();
            break;
        }
    }
    AwaitSettled(pid);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {milliseconds, usage.ru_maxrss / 1024.0};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_probe RUNS PROGRAM... FLOOR\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<const char*> programs(argv + 2, argv + argc);
    std::vector<std::vector<double>> times(programs.size());
    std::vector<std::vector<double>> peaks(programs.size());
    for (const char* program : programs) {
        StartOnce(program);  // warms the disk cache and the font cache
    }
    // Taking turns keeps a slow spell of the machine from falling on one program only.
    for (int run = 0; run < runs; ++run) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const Start start = StartOnce(programs[p]);
            times[p].push_back(start.milliseconds);
            peaks[p].push_back(start.peak_mib);
        }
    }
    std::vector<std::pair<std::string, Start>> medians;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        medians.emplace_back(programs[p], Start{Median(times[p]), Median(peaks[p])});
    }
    const Start floor = medians.back().second;
    std::printf("%-44s %14s %14s %10s %10s\n", "program (median of runs)", "ms to window",
                "peak RSS MiB", "time x", "memory x");
    for (const auto& [program, start] : medians) {
        std::printf("%-44s %14.1f %14.1f %10.3f %10.3f\n",
                    program.substr(program.rfind('/') + 1).c_str(), start.milliseconds,
                    start.peak_mib, start.milliseconds / floor.milliseconds,
                    start.peak_mib / floor.peak_mib);
    }
    std::printf("target: KORVELLA within 1.10 x the floor in time, 1.03 x in peak memory\n");
}
