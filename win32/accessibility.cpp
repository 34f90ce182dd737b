#include "accessibility.h"

#include <unknwn.h>

namespace {

// UIAutomationCore's notification, declared here as it is exported: mingw-w64's headers lack
// it. The provider is an IRawElementProviderSimple, handled here as the IUnknown it is.
enum NotificationKind { NotificationKind_ActionCompleted = 2, NotificationKind_ActionAborted = 3 };
enum NotificationProcessing {
    NotificationProcessing_ImportantMostRecent = 1,
    NotificationProcessing_MostRecent = 3,
};
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using RaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);
using AllocString = BSTR(WINAPI*)(const OLECHAR*);
using FreeString = void(WINAPI*)(BSTR);

struct Uia {
    HostProviderFromHwnd host_provider = nullptr;
    RaiseNotificationEvent raise_notification = nullptr;
    AllocString alloc_string = nullptr;
    FreeString free_string = nullptr;
};

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    if (module == nullptr) {
        return nullptr;
    }
    // GetProcAddress returns one type for every export.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loaded at the first announcement, from the system folder only: the window starts without it.
const Uia& LoadUia() {
    static const Uia uia = [] {
        const HMODULE core =
            LoadLibraryExW(L"UIAutomationCore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        const HMODULE automation =
            LoadLibraryExW(L"OleAut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        Uia loaded{Lookup<HostProviderFromHwnd>(core, "UiaHostProviderFromHwnd"),
                   Lookup<RaiseNotificationEvent>(core, "UiaRaiseNotificationEvent"),
                   Lookup<AllocString>(automation, "SysAllocString"),
                   Lookup<FreeString>(automation, "SysFreeString")};
        return loaded;
    }();
    return uia;
}

void Notify(HWND window, const std::wstring& words, int kind, int processing) {
    const Uia& uia = LoadUia();
    if (!uia.host_provider || !uia.raise_notification || !uia.alloc_string || !uia.free_string) {
        return;
    }
    IUnknown* provider = nullptr;
    if (FAILED(uia.host_provider(window, &provider)) || provider == nullptr) {
        return;
    }
    const BSTR text = uia.alloc_string(words.c_str());
    const BSTR activity = uia.alloc_string(L"org.korvella.korvella");
    uia.raise_notification(provider, kind, processing, text, activity);
    uia.free_string(activity);
    uia.free_string(text);
    provider->Release();
}

}  // namespace

void AnnounceResult(HWND box, const std::wstring& words) {
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, box, OBJID_CLIENT, CHILDID_SELF);
    Notify(box, words, NotificationKind_ActionCompleted, NotificationProcessing_MostRecent);
}

void AnnounceFailure(HWND tip, const std::wstring& words) {
    // A tooltip's name is its text; the show event that Windows sends for it is not enough for
    // every screen reader when the same tip shows again with new words.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, tip, OBJID_WINDOW, CHILDID_SELF);
    Notify(tip, words, NotificationKind_ActionAborted, NotificationProcessing_ImportantMostRecent);
}
