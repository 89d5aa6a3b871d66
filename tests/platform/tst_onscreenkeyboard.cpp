#include "core/windowing/KeyboardArrangement.h"
#include "ui/windowing/OnScreenKeyboard.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethod>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A key of the keyboard by the text on it ("q", "ä").
QQuickItem* findKey(QQuickItem* item, const QString& text)
{
    if (item->isVisible() && item->width() > 0 && item->property("key").isValid() &&
        item->property("text").toString() == text)
        return item;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = findKey(child, text))
            return found;
    return nullptr;
}

// Every key of the keyboard that is narrower than a finger can hit.
QStringList squeezedKeys(QQuickItem* item)
{
    QStringList squeezed;
    if (item->isVisible() && item->property("key").isValid() &&
        item->property("weight").isValid() && item->width() < 10)
        squeezed << QString::fromLatin1(item->metaObject()->className()).section(u'_', 0, 0) +
                        QStringLiteral(" '") + item->property("text").toString() + u'\'';
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        squeezed << squeezedKeys(child);
    return squeezed;
}
} // namespace

class TestOnScreenKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void arrangement_data();
    void arrangement();
    void keyboardLoads();
    void tapTypesIntoFieldOfModalDialog();

private:
    OnScreenKeyboard* m_keyboard = nullptr;

public:
    explicit TestOnScreenKeyboard(OnScreenKeyboard& keyboard) : m_keyboard(&keyboard) {}
};

void TestOnScreenKeyboard::arrangement_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("keyboard");
    QTest::addColumn<QPoint>("windowTopLeft");
    // The settings dialog (776 × 441) on a 1280 × 800 touch screen: the keyboard narrows
    // to leave 441 pixels, the dialog moves up to the top.
    QTest::newRow("settings on 1280x800") << QRect(0, 0, 1280, 800) << QRect(13, 13, 776, 441)
                                          << QRect(66, 441, 1148, 359) << QPoint(13, 0);
    // The password prompt fits above a full-width keyboard; it moves up only as far as needed.
    QTest::newRow("prompt low on the screen") << QRect(0, 0, 1280, 800) << QRect(13, 500, 275, 115)
                                              << QRect(0, 400, 1280, 400) << QPoint(13, 285);
    QTest::newRow("prompt clear of it") << QRect(0, 0, 1280, 800) << QRect(13, 13, 275, 115)
                                        << QRect(0, 400, 1280, 400) << QPoint(13, 13);
    // A larger screen leaves room for both at full width.
    QTest::newRow("settings on 1920x1080") << QRect(0, 0, 1920, 1080) << QRect(13, 13, 776, 441)
                                           << QRect(0, 480, 1920, 600) << QPoint(13, 13);
    // A window as tall as the screen stays; the keyboard keeps the full width over it.
    QTest::newRow("sales screen") << QRect(0, 0, 1280, 800) << QRect(0, 0, 1280, 800)
                                  << QRect(0, 400, 1280, 400) << QPoint(0, 0);
    // Too little room: the keyboard keeps a width a finger can use; the window goes to the top.
    QTest::newRow("tiny screen") << QRect(0, 0, 800, 480) << QRect(10, 10, 776, 441)
                                 << QRect(80, 280, 640, 200) << QPoint(10, 0);
    // A panel at the top of the screen: the available area starts lower.
    QTest::newRow("top panel") << QRect(0, 30, 1280, 770) << QRect(13, 43, 776, 441)
                               << QRect(114, 471, 1052, 329) << QPoint(13, 30);
    QTest::newRow("nothing typed in")
        << QRect(0, 0, 1280, 800) << QRect() << QRect(0, 400, 1280, 400) << QPoint(0, 0);
}

void TestOnScreenKeyboard::arrangement()
{
    QFETCH(QRect, area);
    QFETCH(QRect, window);
    QFETCH(QRect, keyboard);
    QFETCH(QPoint, windowTopLeft);
    const KeyboardArrangement arranged = KeyboardArrangement::arrange(area, window, 800.0 / 2560.0);
    QCOMPARE(arranged.keyboard, keyboard);
    QCOMPARE(arranged.windowTopLeft, windowTopLeft);
}

// Fails where a QML module the keyboard imports is not installed (Qt.labs.folderlistmodel
// was missing once: "Type Keyboard unavailable").
void TestOnScreenKeyboard::keyboardLoads()
{
    QVERIFY2(m_keyboard->loadError().isEmpty(), qPrintable(m_keyboard->loadError()));
    QVERIFY(m_keyboard->window());
    QVERIFY(m_keyboard->panel());
}

// A tap on a key types into the field of a modal dialog, the dialog moves above the
// keyboard with its buttons uncovered, and stays there when the keyboard hides (a tap on
// a button hides it: the button must not move away under the finger).
void TestOnScreenKeyboard::tapTypesIntoFieldOfModalDialog()
{
    QVERIFY(m_keyboard->window());
    QDialog dialog;
    dialog.setModal(true);
    auto* field = new QLineEdit(&dialog);
    auto* save = new QPushButton(QStringLiteral("Speichern"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addStretch();
    layout->addWidget(save);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    dialog.setFixedSize(600, screen.height() * 2 / 3);
    dialog.move(screen.left() + 20, screen.bottom() - dialog.height());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint placedAt = dialog.frameGeometry().topLeft();
    dialog.activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    QGuiApplication::inputMethod()->show();
    QQuickWindow* keys = m_keyboard->window();
    QTRY_VERIFY(keys->isVisible());
    QTRY_VERIFY(keys->isExposed());

    const QRect keyboardArea = keys->geometry();
    QVERIFY2(dialog.frameGeometry().bottom() < keyboardArea.top(),
             qPrintable(QStringLiteral("dialog %1 reaches into the keyboard at %2")
                            .arg(dialog.frameGeometry().bottom())
                            .arg(keyboardArea.top())));
    QVERIFY(save->mapToGlobal(save->rect().bottomLeft()).y() < keyboardArea.top());
    const QPoint placedAbove = dialog.frameGeometry().topLeft();
    QVERIFY(placedAbove != placedAt);

    // Shift, Enter and the symbol key were once squeezed to nothing, out of reach.
    QTRY_COMPARE(squeezedKeys(keys->contentItem()), QStringList());

    // The first letter of a field comes as a capital, as on a phone.
    for (const QString& text : {QStringLiteral("q"), QStringLiteral("ä")}) {
        QQuickItem* key = nullptr;
        QTRY_VERIFY((key = findKey(keys->contentItem(), text)));
        const QPoint centre =
            key->mapToScene(QPointF(key->width() / 2, key->height() / 2)).toPoint();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, centre);
    }
    QTRY_COMPARE(field->text(), QStringLiteral("Qä"));

    QGuiApplication::inputMethod()->hide();
    QTRY_VERIFY(!keys->isVisible());
    QCOMPARE(dialog.frameGeometry().topLeft(), placedAbove);
}

int main(int argc, char* argv[])
{
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
    OnScreenKeyboard::prepareEnvironment();
    // Drawn without a graphics card, as on the offscreen platform of the tests.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    OnScreenKeyboard keyboard;
    TestOnScreenKeyboard test(keyboard);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_onscreenkeyboard.moc"
