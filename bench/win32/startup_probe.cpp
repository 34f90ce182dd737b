// Start-up of Windows programs, run in turns: the time from CreateProcess to the first visible
// top-level window, and the peak working set once the window waits for input. Prints the
// medians and the first program's ratios to each of the others': the first floor with the
// targets, the others for information. The time's ratio is the median of each turn's ratio:
// the programs of one turn start within a second of each other, so a machine whose load comes
// and goes over a run moves both times of a turn alike, and the ratio far less than the
// medians, which it leaves for each program in other turns. The ratio of the medians follows.
//
//   startup_probe.exe RUNS PROGRAM.exe FLOOR.exe [FLOOR.exe...]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "program.h"

namespace {

using korvella::win32::Program;

struct Figures {
    std::vector<double> milliseconds;
    std::vector<double> kibibytes;
};

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const wchar_t* FileName(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* c = path; *c; ++c) {
        if (*c == L'\\' || *c == L'/') {
            name = c + 1;
        }
    }
    return name;
}

bool Measure(const std::wstring& path, Figures& figures) {
    Program program(path);
    HWND window = program.AwaitWindow();
    if (!window) {
        std::fprintf(stderr, "startup_probe: %ls showed no window\n", path.c_str());
        return false;
    }
    figures.milliseconds.push_back(
        std::chrono::duration<double, std::milli>(program.ShownAt() - program.StartedAt()).count());
    figures.kibibytes.push_back(static_cast<double>(program.PeakWorkingSet()) / 1024.0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    const DWORD code = program.AwaitExit();
    if (code != 0) {
        std::fprintf(stderr, "startup_probe: %ls ended with %lu after WM_CLOSE\n", path.c_str(),
                     code);
        return false;
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fputs("usage: startup_probe RUNS PROGRAM.exe FLOOR.exe [FLOOR.exe...]\n", stderr);
        return 2;
    }
    const int runs = std::stoi(argv[1]);
    std::vector<Figures> figures(static_cast<std::size_t>(argc - 2));
    // One of each first, unmeasured: wine loads its DLLs from disk once.
    Figures warm_up;
    for (int program = 2; program < argc; ++program) {
        if (!Measure(argv[program], warm_up)) {
            return 1;
        }
    }
    for (int run = 0; run < runs; ++run) {
        for (int program = 2; program < argc; ++program) {
            if (!Measure(argv[program], figures[static_cast<std::size_t>(program - 2)])) {
                return 1;
            }
        }
    }
    std::printf("%-28s %14s %18s\n", "median of runs", "to window (ms)", "peak working set (KiB)");
    for (int program = 2; program < argc; ++program) {
        const Figures& each = figures[static_cast<std::size_t>(program - 2)];
        std::printf("%-28ls %14.1f %18.0f\n", FileName(argv[program]), Median(each.milliseconds),
                    Median(each.kibibytes));
    }
    const double time = Median(figures[0].milliseconds);
    const double memory = Median(figures[0].kibibytes);
    for (int floor = 3; floor < argc; ++floor) {
        const Figures& each = figures[static_cast<std::size_t>(floor - 2)];
        const double floor_memory = Median(each.kibibytes);
        std::vector<double> turns;
        for (std::size_t run = 0; run < each.milliseconds.size(); ++run) {
            turns.push_back(figures[0].milliseconds[run] / each.milliseconds[run]);
        }
        const double time_ratio = Median(turns);
        const double medians_ratio = time / Median(each.milliseconds);
        const double memory_ratio = floor_memory > 0 ? memory / floor_memory : 0.0;
        if (floor == 3) {
            std::printf(
                "against %ls: time to a visible window %.3f x (target at most 1.10; the "
                "medians' ratio %.3f), peak working set %.3f x (target at most 1.05)\n",
                FileName(argv[floor]), time_ratio, medians_ratio, memory_ratio);
        } else {
            std::printf(
                "against %ls, for information: time %.3f x (the medians' ratio %.3f), "
                "peak working set %.3f x\n",
                FileName(argv[floor]), time_ratio, medians_ratio, memory_ratio);
        }
    }
    return 0;
}
