#pragma once

// A Windows program started and watched from another program in the same wine (or Windows):
// its process, its top-level window once it shows, its peak memory and its end. Shared by the
// driver of KORVELLA.exe and the start-up benchmark.
#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace korvella::win32 {

using Clock = std::chrono::steady_clock;

// Asks `done` until it holds or `timeout` has passed, handling the calling thread's messages
// meanwhile (out-of-context event hooks are delivered through them). Waits for a message or a
// millisecond at a time: the condition is another process's state, which signals nothing here.
template <typename Condition>
bool WaitFor(Condition done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

// The visible top-level windows of one process.
inline std::vector<HWND> VisibleWindowsOf(DWORD process_id) {
    struct Search {
        DWORD process_id;
        std::vector<HWND> found;
    } search{process_id, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search.process_id && IsWindowVisible(window) &&
                GetWindow(window, GW_OWNER) == nullptr) {
                search.found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// Any window's text, through WM_GETTEXT: GetWindowText does not ask another process's window.
inline std::wstring TextOf(HWND window) {
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

// Windows' own words for an error code of GetLastError(), with the code: "error 2 (The system
// cannot find the file specified.)".
inline std::string ErrorText(DWORD error) {
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) {
        text[--length] = '\0';
    }
    return "error " + std::to_string(error) + " (" + (length ? text : "no text for it") + ")";
}

class Program {
public:
    // Starts `path` with no command line beyond its own name.
    explicit Program(const std::wstring& path) {
        std::wstring command = L"\"" + path + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = Clock::now();
        if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info_)) {
            start_error_ = GetLastError();
            info_ = {};
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // A program the caller did not end is ended here, so that no test leaves one behind.
    ~Program() {
        if (info_.hProcess) {
            if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(info_.hProcess, 1);
                WaitForSingleObject(info_.hProcess, 10000);
            }
            CloseHandle(info_.hThread);
            CloseHandle(info_.hProcess);
        }
    }

    bool Started() const { return info_.hProcess != nullptr; }
    DWORD Id() const { return info_.dwProcessId; }
    Clock::time_point StartedAt() const { return started_; }

    // Its first visible top-level window, once there is one and its process waits for input;
    // nullptr if none shows in time.
    HWND AwaitWindow(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        if (!Started()) {
            return nullptr;
        }
        HWND window = nullptr;
        WaitFor(
            [&] {
                const auto windows = VisibleWindowsOf(info_.dwProcessId);
                if (!windows.empty()) {
                    window = windows.front();
                }
                return window != nullptr || WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0;
            },
            timeout);
        if (window) {
            shown_ = Clock::now();
            WaitForInputIdle(info_.hProcess, 10000);
        }
        return window;
    }
    Clock::time_point ShownAt() const { return shown_; }

    // Why there is no window, as far as this side can tell: the program did not start (with
    // CreateProcessW's error), ended (with its exit code), or runs on without one.
    std::string WhyNoWindow() const {
        if (!Started()) {
            return "it did not start: CreateProcessW failed with " + ErrorText(start_error_);
        }
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f s",
                      std::chrono::duration<double>(Clock::now() - started_).count());
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0 &&
            GetExitCodeProcess(info_.hProcess, &code)) {
            char ended[64];
            std::snprintf(ended, sizeof ended, "it ended with exit code %lu (0x%08lx)", code, code);
            return ended + std::string(" within ") + seconds + " of its start";
        }
        return std::string("it runs, and has shown no window ") + seconds + " after its start";
    }

    // The most memory the process has had in use at once, in bytes; 0 if it cannot be read.
    SIZE_T PeakWorkingSet() const {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        return GetProcessMemoryInfo(info_.hProcess, &counters, sizeof counters)
                   ? counters.PeakWorkingSetSize
                   : 0;
    }

    // Its exit code once it has ended within `timeout`; STILL_ACTIVE if it goes on running.
    DWORD AwaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        if (!Started() ||
            WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count())) !=
                WAIT_OBJECT_0) {
            return STILL_ACTIVE;
        }
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION info_{};
    DWORD start_error_ = ERROR_SUCCESS;
    Clock::time_point started_;
    Clock::time_point shown_;
};

}  // namespace korvella::win32
