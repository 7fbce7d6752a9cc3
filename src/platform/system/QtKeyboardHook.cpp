#include "platform/system/QtKeyboardHook.h"

#include "platform/controls/widgets/InputCodes.h"

#include <QCoreApplication>
#include <QKeyEvent>

class QtKeyboardHook::Filter final : public QObject {
public:
    explicit Filter(Procedure procedure) : procedure_(std::move(procedure)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A key message reaches the filter at its window first, then at the
        // focus widget and at each parent it propagates to: the hook sees it
        // once, at the window.
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType()) {
            return false;
        }
        const auto* key = static_cast<const QKeyEvent*>(event);
        std::uint32_t flags = static_cast<std::uint32_t>(key->count()) & KeyFlag::RepeatMask;
        if (type == QEvent::KeyRelease) flags |= KeyFlag::Released;
        // The procedure is copied: it may remove the hook, and this filter
        // with it.
        const Procedure procedure = procedure_;
        procedure(0, VirtualKeyCode(key->key()), static_cast<std::int32_t>(flags));
        return false;
    }

private:
    Procedure procedure_;
};

QtKeyboardHook::QtKeyboardHook() = default;

QtKeyboardHook::~QtKeyboardHook() {
    if (filter_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_.get());
}

std::int32_t QtKeyboardHook::Install(WindowHandle, Procedure procedure) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || filter_) return 0;
    filter_ = std::make_unique<Filter>(std::move(procedure));
    app->installEventFilter(filter_.get());
    handle_ = nextHandle_++;
    return handle_;
}

bool QtKeyboardHook::Remove(std::int32_t handle) {
    if (!filter_ || handle == 0 || handle != handle_) return false;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_.get());
    // Removed from inside its own procedure, the filter is deleted once the
    // event has been handled.
    filter_.release()->deleteLater();
    handle_ = 0;
    return true;
}

std::int32_t QtKeyboardHook::CallNext(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    // No other hook of ours follows; the key goes on to its widget.
    return 0;
}
