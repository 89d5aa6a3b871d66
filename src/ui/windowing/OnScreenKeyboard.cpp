#include "ui/windowing/OnScreenKeyboard.h"

#include "core/windowing/KeyboardArrangement.h"

#include <QApplication>
#include <QInputMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {
// The keyboard item alone; German keys whatever the system language, like every other
// text of the register. desktopPanel: it sits in a window of its own, not in the window
// that is typed in (no selection handles of its own).
constexpr char kKeyboardQml[] = R"(
import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings

Item {
    id: root
    signal keysReplaced()
    InputPanel {
        id: panel
        objectName: "keyboardPanel"
        desktopPanel: true
        width: parent.width
    }
    Connections {
        target: panel.keyboard.keyboardLayoutLoader
        function onItemChanged() { root.keysReplaced() }
    }
    Component.onCompleted: VirtualKeyboardSettings.locale = "de_DE"
}
)";

// The height of Qt's standard keyboard style for a width of 1, until the panel tells.
constexpr double kDesignHeightPerWidth = 800.0 / 2560.0;
} // namespace

bool OnScreenKeyboard::requested()
{
    return qgetenv("QT_IM_MODULE") == "qtvirtualkeyboard";
}

void OnScreenKeyboard::prepareEnvironment()
{
    if (requested())
        qputenv("QT_VIRTUALKEYBOARD_DESKTOP_DISABLE", "1");
}

OnScreenKeyboard::OnScreenKeyboard(QObject* parent) : QObject(parent)
{
    if (!requested())
        return;
    build();
    if (!m_window)
        return;
    connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, this,
            &OnScreenKeyboard::update);
    // Another field, maybe in another window (the password prompt, then the settings).
    connect(qApp, &QGuiApplication::focusObjectChanged, this, [this] {
        if (m_window->isVisible())
            update();
    });
    // Later: the height changes while the panel's width binding is being evaluated.
    connect(
        m_panel, &QQuickItem::heightChanged, this,
        [this] {
            if (m_window->isVisible())
                place();
        },
        Qt::QueuedConnection);
    // Qt 6.4's layouts of the keys size the wide keys of a row (Shift, Enter, the symbol
    // key) by the width of the letter keys, but do not lay the row out again once those
    // are known: Shift and Enter stay zero wide, out of reach. Laying the keys out once
    // more after their first frame (and after each change of layout, such as to the
    // symbols) puts them in place.
    connect(m_root, SIGNAL(keysReplaced()), this, SLOT(relayoutAfterNextFrame()));
    connect(m_window.get(), &QQuickWindow::frameSwapped, this, &OnScreenKeyboard::relayoutKeys,
            Qt::QueuedConnection);
}

void OnScreenKeyboard::relayoutAfterNextFrame()
{
    m_relayoutPending = true;
}

void OnScreenKeyboard::relayoutKeys()
{
    if (!m_relayoutPending || !m_window->isVisible())
        return;
    m_relayoutPending = false;
    // Any change of width lays the rows out afresh; the next one restores it.
    const qreal width = m_root->width();
    m_root->setWidth(width - 1);
    QTimer::singleShot(0, this, [this, width] { m_root->setWidth(width); });
}

OnScreenKeyboard::~OnScreenKeyboard()
{
    // The items belong to the window, the window's items to the engine's types.
    m_window.reset();
    m_engine.reset();
}

void OnScreenKeyboard::build()
{
    m_engine = std::make_unique<QQmlEngine>();
    QQmlComponent component(m_engine.get());
    component.setData(kKeyboardQml, QUrl(QStringLiteral("OnScreenKeyboard.qml")));
    QObject* object = component.isReady() ? component.create() : nullptr;
    m_root = qobject_cast<QQuickItem*>(object);
    m_panel = m_root ? m_root->findChild<QQuickItem*>(QStringLiteral("keyboardPanel")) : nullptr;
    if (!m_panel) {
        m_loadError = component.errorString().trimmed();
        if (m_loadError.isEmpty())
            m_loadError = QStringLiteral("das Tastaturfeld wurde nicht angelegt");
        std::fprintf(stderr,
                     "Die Bildschirmtastatur fehlt (scripts/install-deps.sh installiert sie): %s\n",
                     m_loadError.toLocal8Bit().constData());
        delete object;
        m_root = nullptr;
        m_engine.reset();
        return;
    }
    m_window = std::make_unique<QQuickWindow>();
    // It never takes the focus from the field it types into (a tool tip is never
    // activated, not even by platforms that activate every window shown); no window
    // manager decorates or moves it.
    m_window->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
    m_window->setTitle(QStringLiteral("Bildschirmtastatur"));
    m_root->setParent(m_window->contentItem());
    m_root->setParentItem(m_window->contentItem());
}

void OnScreenKeyboard::update()
{
    if (QGuiApplication::inputMethod()->isVisible()) {
        place();
        if (!m_window->isVisible())
            relayoutAfterNextFrame();
        m_window->show();
        m_window->raise();
    } else {
        // The window typed in stays where it was moved: the keyboard hides when a button
        // is pressed, and a window moving back then would take the button from under the
        // finger before it is released.
        m_window->hide();
    }
}

void OnScreenKeyboard::place()
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* typedIn = focus ? focus->window() : nullptr;

    const QScreen* screen = typedIn ? typedIn->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const double heightPerWidth = m_panel->width() > 0 && m_panel->height() > 0
                                      ? m_panel->height() / m_panel->width()
                                      : kDesignHeightPerWidth;
    const QRect frame = typedIn ? typedIn->frameGeometry() : QRect();
    const KeyboardArrangement arranged =
        KeyboardArrangement::arrange(screen->availableGeometry(), frame, heightPerWidth);

    m_root->setSize(arranged.keyboard.size());
    m_window->setGeometry(arranged.keyboard);
    if (typedIn && arranged.windowTopLeft != frame.topLeft())
        typedIn->move(arranged.windowTopLeft);
    // A transient of the window typed in: a window manager keeps it above that window, and
    // a modal dialog lets its transients take taps.
    QWindow* owner = typedIn ? typedIn->windowHandle() : nullptr;
    if (owner != m_window.get() && m_window->transientParent() != owner)
        m_window->setTransientParent(owner);
}
