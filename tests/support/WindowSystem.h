#pragma once
// Waiting for the window system in the window tests. On Qt's offscreen platform a window is
// exposed, placed and activated the moment it is shown, and a pointer move arrives at once. On a
// real X server each of these comes later, from the server and the window manager, so a test
// waits for what it relies on instead of assuming it.

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace test_support {

// Waits up to five seconds for the condition, letting events run.
template <typename Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 500 && !condition(); ++i) QTest::qWait(10);
    return condition();
}

inline bool OnRealServer() { return QGuiApplication::platformName() != QStringLiteral("offscreen"); }

// The window of widget is exposed and, when it has a frame, the window manager has put its
// frame around it, so that its place on the screen stays as it is.
inline bool WaitForWindowPlaced(QWidget* widget)
{
    QWidget* window = widget->window();
    if (!QTest::qWaitForWindowExposed(window)) return false;
    if (!OnRealServer() || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return true;
    return WaitFor([&] { return window->windowHandle() && !window->windowHandle()->frameMargins().isNull(); });
}

inline bool WaitForWindowActive(QWidget* widget)
{
    return WaitForWindowPlaced(widget) && QTest::qWaitForWindowActive(widget->window());
}

// Where the toolkit last saw the pointer move, whichever widget it moved over.
class PointerWatch : public QObject {
public:
    static PointerWatch& Instance()
    {
        static PointerWatch* const watch = [] {
            auto* w = new PointerWatch;
            qApp->installEventFilter(w);
            return w;
        }();
        return *watch;
    }
    QPoint last{-1, -1};

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) last = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        return false;
    }
};

// Moves the real pointer to a global point and waits until a widget has seen it move there.
// The toolkit drops a move to the place where it last saw the pointer (the pointer may have left
// for a place outside every window since), so the pointer steps next to the point first.
inline bool MovePointerTo(QPoint target)
{
    PointerWatch& watch = PointerWatch::Instance();
    const QPoint beside = target + QPoint(1, 1);
    watch.last = QPoint(-1, -1);
    QCursor::setPos(beside);
    WaitFor([&] { return QCursor::pos() == beside && watch.last == beside; });
    watch.last = QPoint(-1, -1);
    QCursor::setPos(target);
    return WaitFor([&] { return watch.last == target; });
}

inline bool MovePointer(QWidget* widget, QPoint point) { return MovePointerTo(widget->mapToGlobal(point)); }

// Runs xdotool, which acts on the X server as a person's mouse and keyboard would.
inline bool Xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << arguments.join(u' ').toStdString() << " failed";
        return false;
    }
    return true;
}

// Drags with the left button from a point of widget by an offset, in two steps, as a hand
// would. On a real server the pointer itself is pressed and moved, since a window manager may
// take over a drag (a size grip asks it to resize the window); offscreen the toolkit gets the
// events straight away.
inline void Drag(QWidget* widget, QPoint from, QPoint by)
{
    const QPoint start = widget->mapToGlobal(from);
    if (!OnRealServer()) {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        for (const QPoint step : {by / 2, by}) QTest::mouseMove(widget, widget->mapFromGlobal(start + step));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->mapFromGlobal(start + by));
        return;
    }
    const auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    MovePointerTo(start);
    Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTest::qWait(100);
    for (const QPoint step : {by / 2, by}) {
        Xdotool(QStringList{QStringLiteral("mousemove")} + at(start + step));
        QTest::qWait(100);
    }
    Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTest::qWait(100);
}

// Puts the pointer in the bottom right corner of the screen, where no test window lies, so that
// windows which open under it see no stray movement.
inline void ParkPointer()
{
    const QPoint corner = QGuiApplication::primaryScreen()->geometry().bottomRight();
    if (QCursor::pos() == corner) return;
    QCursor::setPos(corner);
    WaitFor([&] { return QCursor::pos() == corner; });
    QTest::qWait(20);
}

}  // namespace test_support
