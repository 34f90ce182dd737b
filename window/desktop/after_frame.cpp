#include "after_frame.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

#include "platform.h"

namespace {

// Waits on a window for Qt's update requests, and takes them over: the window's own handling
// of one repaints it. Qt delivers an update request when a frame callback is answered, and
// that answer may be for a frame drawn before the widget stopped drawing, with a later one
// still pending; an update request asked for while delivering one comes only when none is.
class FrameWait : public QObject {
    Q_OBJECT

public:
    FrameWait(QWidget* widget, QWindow* window)
        : QObject(window), widget_(widget), drawing_(widget->updatesEnabled()) {
        widget->setUpdatesEnabled(false);
        window->installEventFilter(this);
        window->requestUpdate();
    }

    std::vector<std::function<void()>> steps;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(watched);
        const bool update = event->type() == QEvent::UpdateRequest;
        if (!update && (event->type() != QEvent::Expose || window->isExposed())) {
            return false;
        }
        if (update && !answered_) {
            answered_ = true;
            window->requestUpdate();
            return true;
        }
        window->removeEventFilter(this);
        setParent(nullptr);
        const std::vector<std::function<void()>> run = std::exchange(steps, {});
        const QPointer<QWidget> widget = widget_;
        const bool drawing = drawing_;
        delete this;
        for (const std::function<void()>& step : run) {
            step();
        }
        if (widget && drawing) {
            widget->setUpdatesEnabled(true);
        }
        return update;
    }

private:
    QPointer<QWidget> widget_;
    bool drawing_;  // whether the widget drew before it waited
    bool answered_ = false;
};

}  // namespace

void AfterFrame(QWidget* window, std::function<void()> step) {
    QWindow* handle = window->windowHandle();
    if (CurrentPlatform() != Platform::Wayland || !handle || !handle->isExposed()) {
        step();
        return;
    }
    auto* wait = handle->findChild<FrameWait*>(QString(), Qt::FindDirectChildrenOnly);
    if (!wait) {
        wait = new FrameWait(window, handle);
    }
    wait->steps.push_back(std::move(step));
}

#include "after_frame.moc"
