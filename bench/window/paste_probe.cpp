// Pastes large texts into the trait box of a running KORVELLA, as a user would, and measures
// from outside the program how soon its window answers: _NET_WM_PING round trips from this
// separate X client, the way window managers decide that a window hangs. A reply later than
// 20 ms counts as a stall.
//
//   paste_probe KORVELLA KIND:BYTES...     KIND is digits or mixed; BYTES the paste's UTF-8 size
//
// bench/paste runs it on a display of its own.
//
// For each paste it starts KORVELLA afresh, tabs into the trait box, offers the text on the
// clipboard itself, presses Ctrl+V through XTEST and reports: the time until the window
// answers; the share of the next three seconds it is blocked with the box focused (the caret
// blinks) and its longest stall; the longest wait for an answer after each later event (keys,
// a repaint, focus changes, Roll It); and the growth of peak resident memory (VmHWM) over the
// empty window, a pasted character.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kStall = 0.020;
constexpr double kGiveUp = 300;  // seconds without an answer: the window counts as hung

// The keys used, as X keysyms.
enum Keysym : xcb_keysym_t {
    kTab = 0xff09,
    kLeft = 0xff51,
    kRight = 0xff53,
    kHome = 0xff50,
    kEnd = 0xff57,
    kBackSpace = 0xff08,
    kShift = 0xffe1,
    kControl = 0xffe3,
    kSpace = 0x20,
    kFive = 0x35,
    kV = 0x76,
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One paste's text: ASCII digits, or a mix of scripts at about 1.8 bytes a character, as in a
// document or a log: Latin with accents, Cyrillic, CJK, Arabic, Hebrew, emoji and combining
// marks.
std::string Text(std::string_view kind, std::size_t bytes) {
    const std::string unit = kind == "digits"
                                 ? std::string("0123456789")
                                 : std::string(
                                       "Kv\xc3\xa4lls 12 \xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c "
                                       "\xe6\xbc\xa2\xe5\xad\x97 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8"
                                       "\xd8\xa7 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x8e\xb2 "
                                       "e\xcc\x81o\xcc\x88 line of text with words\n");
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() + unit.size() <= bytes) {
        text += unit;
    }
    text.append(bytes - text.size(), '7');
    return text;
}

std::size_t Characters(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

long PeakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

class Probe {
public:
    Probe() : x_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(x_)) {
            std::fprintf(stderr, "paste_probe: cannot open the display\n");
            std::exit(1);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
        // Pongs go to the root window, to those who listen to its own structure (Qt's) or its
        // children's (the protocol's).
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_, root_, XCB_CW_EVENT_MASK, &mask);
        owner_ = xcb_generate_id(x_);
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, owner_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        for (const char* name : {"WM_PROTOCOLS", "_NET_WM_PING", "CLIPBOARD", "TARGETS",
                                 "UTF8_STRING", "text/plain;charset=utf-8", "INCR", "ATOM",
                                 "_NET_CLIENT_LIST", "_NET_WM_PID", "_NET_ACTIVE_WINDOW"}) {
            atoms_[name] = Intern(name);
        }
        const xcb_setup_t* setup = xcb_get_setup(x_);
        min_keycode_ = setup->min_keycode;
        auto* mapping = xcb_get_keyboard_mapping_reply(
            x_,
            xcb_get_keyboard_mapping(x_, setup->min_keycode,
                                     setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        per_code_ = mapping->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping));
        std::free(mapping);
        // Chunks of the clipboard's text, well below what one request may carry.
        chunk_ = std::min<std::size_t>(256 * 1024, xcb_get_maximum_request_length(x_) * 2);
    }
    ~Probe() { xcb_disconnect(x_); }

    // Starts the program and waits until its window is mapped and active.
    bool Start(const char* program) {
        pid_ = fork();
        if (pid_ == 0) {
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
        const double until = Now() + 30;
        while (Now() < until && waitpid(pid_, nullptr, WNOHANG) == 0) {
            Pump(0.02);
            if (!window_) {
                window_ = FindWindow();
            } else if (Property(root_, Atom("_NET_ACTIVE_WINDOW")) == std::vector{window_}) {
                return true;
            }
        }
        return false;
    }

    void Stop() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        window_ = 0;
    }

    pid_t pid() const { return pid_; }
    // When the clipboard's text was last handed over whole.
    double handed() const { return handed_; }

    // Sends a ping and waits for its pong; the round trip in seconds, or < 0 once given up.
    double RoundTrip() {
        const double sent = Now();
        Ping();
        return AwaitPong(sent);
    }

    // The wait for an answer after `act`'s events. Qt answers a ping as soon as it reads it but
    // queues input to handle after what it has read, so a ping right behind a key can be
    // answered before the key is handled. So the server has delivered the events first, the
    // window gets 2 ms to take them up, and the answer that counts is the one to a second
    // ping sent after the first came back: it waits for whatever the events started.
    template <typename Act>
    double AnswerAfter(Act&& act) {
        const double sent = Now();
        act();
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
        Pump(0.002);
        Ping();
        if (AwaitPong(sent) < 0) {
            return -1;
        }
        Ping();
        return AwaitPong(sent);
    }

    // Back-to-back pings for `seconds`: the share of the time spent in stalls, and the
    // longest.
    std::pair<double, double> Watch(double seconds) {
        const double start = Now();
        double stalled = 0;
        double longest = 0;
        while (Now() - start < seconds) {
            const double trip = RoundTrip();
            if (trip < 0) {
                return {1, kGiveUp};
            }
            if (trip > kStall) {
                stalled += trip;
            }
            longest = std::max(longest, trip);
        }
        return {stalled / (Now() - start), longest};
    }

    // Lets the window settle: until a second of pings passes without a stall.
    void Settle() {
        for (int i = 0; i < 20 && Watch(1).second > kStall; ++i) {
        }
    }

    void Offer(std::string text) {
        clipboard_ = std::move(text);
        handed_ = 0;
        xcb_set_selection_owner(x_, owner_, Atom("CLIPBOARD"), XCB_CURRENT_TIME);
        xcb_flush(x_);
    }

    void Key(xcb_keysym_t keysym, bool press) {
        xcb_test_fake_input(x_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, Keycode(keysym),
                            XCB_CURRENT_TIME, root_, 0, 0, 0);
    }
    void Tap(xcb_keysym_t keysym, xcb_keysym_t modifier = 0) {
        if (modifier) {
            Key(modifier, true);
        }
        Key(keysym, true);
        Key(keysym, false);
        if (modifier) {
            Key(modifier, false);
        }
        xcb_flush(x_);
    }
    // The whole window is exposed again, as when another window leaves it.
    void Expose() {
        xcb_clear_area(x_, 1, window_, 0, 0, 0, 0);
        xcb_flush(x_);
    }

private:
    xcb_atom_t Intern(const char* name) {
        auto* reply =
            xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }
    xcb_atom_t Atom(std::string_view name) const { return atoms_.at(name); }

    xcb_keycode_t Keycode(xcb_keysym_t keysym) const {
        for (std::size_t i = 0; i < keysyms_.size(); ++i) {
            if (keysyms_[i] == keysym) {
                return static_cast<xcb_keycode_t>(min_keycode_ + i / per_code_);
            }
        }
        std::fprintf(stderr, "paste_probe: no key for keysym %#x\n", keysym);
        std::exit(1);
    }

    std::vector<uint32_t> Property(xcb_window_t window, xcb_atom_t property) {
        auto* reply = xcb_get_property_reply(
            x_, xcb_get_property(x_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    xcb_window_t FindWindow() {
        for (uint32_t window : Property(root_, Atom("_NET_CLIENT_LIST"))) {
            if (Property(window, Atom("_NET_WM_PID")) == std::vector{static_cast<uint32_t>(pid_)}) {
                return window;
            }
        }
        return 0;
    }

    void Ping() {
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = window_;
        ping.type = Atom("WM_PROTOCOLS");
        ping.data.data32[0] = Atom("_NET_WM_PING");
        ping.data.data32[1] = ++serial_;
        ping.data.data32[2] = window_;
        xcb_send_event(x_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&ping));
        xcb_flush(x_);
    }

    double AwaitPong(double sent) {
        while (Now() - sent < kGiveUp) {
            if (Pump(0.1)) {
                return Now() - sent;
            }
        }
        return -1;
    }

    // Handles what arrives within `seconds`, serving the clipboard meanwhile; true as soon as
    // the pong of the last ping comes.
    bool Pump(double seconds) {
        const double until = Now() + seconds;
        do {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x_)) {
                const bool pong = Handle(event);
                std::free(event);
                if (pong) {
                    return true;
                }
            }
            pollfd fd{xcb_get_file_descriptor(x_), POLLIN, 0};
            poll(&fd, 1, std::max(0, static_cast<int>((until - Now()) * 1000)));
        } while (Now() < until);
        return false;
    }

    bool Handle(const xcb_generic_event_t* event) {
        switch (event->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                return message->type == Atom("WM_PROTOCOLS") &&
                       message->data.data32[0] == Atom("_NET_WM_PING") &&
                       message->data.data32[1] == serial_;
            }
            case XCB_SELECTION_REQUEST:
                Serve(reinterpret_cast<const xcb_selection_request_event_t*>(event));
                return false;
            case XCB_PROPERTY_NOTIFY:
                Continue(reinterpret_cast<const xcb_property_notify_event_t*>(event));
                return false;
            default:
                return false;
        }
    }

    // The clipboard: its targets, and its text whole or, when large, in increments (INCR).
    void Serve(const xcb_selection_request_event_t* request) {
        xcb_atom_t property = request->property ? request->property : request->target;
        if (request->target == Atom("TARGETS")) {
            const uint32_t targets[] = {Atom("TARGETS"), Atom("UTF8_STRING"),
                                        Atom("text/plain;charset=utf-8")};
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                Atom("ATOM"), 32, 3, targets);
        } else if (request->target == Atom("UTF8_STRING") ||
                   request->target == Atom("text/plain;charset=utf-8")) {
            if (clipboard_.size() <= chunk_) {
                xcb_change_property(x_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    request->target, 8, clipboard_.size(), clipboard_.data());
                handed_ = Now();
            } else {
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(x_, request->requestor, XCB_CW_EVENT_MASK, &events);
                const uint32_t size = static_cast<uint32_t>(clipboard_.size());
                xcb_change_property(x_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                    Atom("INCR"), 32, 1, &size);
                transfer_ = {request->requestor, property, request->target, 0, true};
            }
        } else {
            property = XCB_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = property;
        xcb_send_event(x_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(x_);
    }

    // Each time the requestor has read a piece (deleted the property), the next one; an empty
    // piece ends the transfer.
    void Continue(const xcb_property_notify_event_t* event) {
        if (!transfer_.active || event->window != transfer_.requestor ||
            event->atom != transfer_.property || event->state != XCB_PROPERTY_DELETE) {
            return;
        }
        const std::size_t length = std::min(chunk_, clipboard_.size() - transfer_.offset);
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, transfer_.requestor, transfer_.property,
                            transfer_.target, 8, length, clipboard_.data() + transfer_.offset);
        transfer_.offset += length;
        if (length == 0) {
            handed_ = Now();
            transfer_.active = false;
            const uint32_t none = 0;
            xcb_change_window_attributes(x_, transfer_.requestor, XCB_CW_EVENT_MASK, &none);
        }
        xcb_flush(x_);
    }

    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t target;
        std::size_t offset;
        bool active;
    };

    xcb_connection_t* x_;
    xcb_window_t root_ = 0;
    xcb_window_t owner_ = 0;
    xcb_window_t window_ = 0;
    pid_t pid_ = 0;
    uint32_t serial_ = 0;
    std::map<std::string_view, xcb_atom_t> atoms_;
    std::vector<xcb_keysym_t> keysyms_;
    int per_code_ = 1;
    int min_keycode_ = 8;
    std::size_t chunk_ = 0;
    std::string clipboard_;
    Transfer transfer_{};
    double handed_ = 0;
};

std::string Seconds(double seconds) {
    char text[32];
    if (seconds < 0) {
        std::snprintf(text, sizeof text, "> %.0f s", kGiveUp);
    } else if (seconds < 1) {
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    } else {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: paste_probe KORVELLA KIND:BYTES...\n");
        return 2;
    }
    std::printf("%-17s %10s %10s %10s %10s %8s %10s %11s %9s %9s %9s\n", "paste", "characters",
                "landed in", "answers in", "after it", "blocked", "worst", "worst later",
                "peak MiB", "empty MiB", "B a char");
    Probe probe;
    for (int i = 2; i < argc; ++i) {
        const std::string_view paste = argv[i];
        const std::string kind(paste.substr(0, paste.find(':')));
        const std::size_t bytes = std::stoul(std::string(paste.substr(paste.find(':') + 1)));
        const std::string text = Text(kind, bytes);
        const std::size_t characters = Characters(text);
        if (!probe.Start(argv[1])) {
            std::fprintf(stderr, "paste_probe: no active window\n");
            return 1;
        }
        probe.Tap(kTab);  // the focus starts in the result box
        probe.Settle();
        const long empty = PeakKiB(probe.pid());
        probe.Offer(text);

        const double pressed = Now();
        const double answered = probe.AnswerAfter([&] { probe.Tap(kV, kControl); });
        // The paste lands once X has carried the whole text over, piece by piece for large
        // ones (INCR), in pieces of the size Qt's own clipboard uses.
        const double landed = probe.handed() - pressed;
        auto [blocked, worstBlink] = answered < 0 ? std::pair(1.0, -1.0) : probe.Watch(3);
        // Every later event, one at a time, each with its wait for an answer.
        double worstLater = 0;
        std::string later;
        const std::pair<const char*, std::function<void()>> events[] = {
            {"End", [&] { probe.Tap(kEnd); }},
            {"Home", [&] { probe.Tap(kHome); }},
            {"Right", [&] { probe.Tap(kRight); }},
            {"Shift+End", [&] { probe.Tap(kEnd, kShift); }},
            {"Left", [&] { probe.Tap(kLeft); }},
            {"5", [&] { probe.Tap(kFive); }},
            {"BackSpace", [&] { probe.Tap(kBackSpace); }},
            {"repaint", [&] { probe.Expose(); }},
            {"Tab to Roll It", [&] { probe.Tap(kTab); }},
            {"Roll It (Space)", [&] { probe.Tap(kSpace); }},
            {"Shift+Tab back", [&] { probe.Tap(kTab, kShift); }},
        };
        for (const auto& [name, act] : events) {
            if (answered < 0 || worstLater < 0) {
                break;
            }
            probe.Watch(0.1);
            const double wait = probe.AnswerAfter(act);
            worstLater = wait < 0 ? -1 : std::max(worstLater, wait);
            later += std::string(later.empty() ? "" : ", ") + name + " " + Seconds(wait);
        }
        const long peak = PeakKiB(probe.pid());
        probe.Stop();

        char label[32];
        std::snprintf(label, sizeof label, "%s %zu B", kind.c_str(), bytes);
        std::printf("%-17s %10zu %10s %10s %10s %7.0f%% %10s %11s %9.1f %9.1f %9.1f\n", label,
                    characters, Seconds(landed).c_str(), Seconds(answered).c_str(),
                    Seconds(answered < 0 ? -1 : answered - landed).c_str(), blocked * 100,
                    Seconds(worstBlink).c_str(), Seconds(worstLater).c_str(), peak / 1024.0,
                    empty / 1024.0, (peak - empty) * 1024.0 / static_cast<double>(characters));
        std::printf("  later: %s\n", later.c_str());
        std::fflush(stdout);
    }
    std::printf(
        "landed in: until X has carried the whole text over; answers in: until the window\n"
        "answers after Ctrl+V; after it: of that, after the text landed; blocked, worst: the\n"
        "next 3 s with the box focused; worst later: the longest answer to a later event.\n"
        "targets: answers within 250 ms, every later event within 50 ms, at most 32 B a\n"
        "pasted character over the empty window\n");
}
