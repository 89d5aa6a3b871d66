#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QWidget;

// Qt's on-screen keyboard (QT_IM_MODULE=qtvirtualkeyboard) in a window of its own, only as
// large as the keyboard. Qt's desktop variant lays a screen-sized transparent window over
// everything, which shows black where no compositor runs, and which a modal dialog blocks,
// so taps on its keys typed nothing. This window is made a transient of the window being
// typed in, takes no focus (modal dialogs let it through), and moves that window above
// itself so that its buttons stay in reach.
class OnScreenKeyboard : public QObject
{
    Q_OBJECT

public:
    // True when the register was started with Qt's on-screen keyboard as input method.
    static bool requested();
    // Before the application object exists: turns Qt's desktop keyboard window off, so that
    // this class shows the keyboard instead. Does nothing without requested().
    static void prepareEnvironment();

    // With requested(), builds the (hidden) keyboard window at once: the input method only
    // shows a keyboard once one exists.
    explicit OnScreenKeyboard(QObject* parent = nullptr);
    ~OnScreenKeyboard() override;

    // Why the keyboard could not be built (a QML module missing), or empty.
    QString loadError() const { return m_loadError; }
    // The keyboard's window, or null when not requested or not loadable.
    QQuickWindow* window() const { return m_window.get(); }
    // The keyboard item (QtQuick.VirtualKeyboard's InputPanel), or null.
    QQuickItem* panel() const { return m_panel; }

private slots:
    void relayoutAfterNextFrame();
    void relayoutKeys();

private:
    void build();
    void update();
    void place();

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;
    QQuickItem* m_panel = nullptr;
    QString m_loadError;
    bool m_relayoutPending = false;
};
