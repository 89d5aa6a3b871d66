/*
 * Builds the settings dialog, fills it from one snapshot of the settings file and writes the edits
 * back as one batch. The constructor lays the widgets out from tables in twips and files fields
 * and switches under their names in hashes; Form_Load and Speichern_Click find them by those
 * names, so the widgets must exist before Form_Load runs. Edits stay in the widgets until
 * Speichern_Click, whereas page names and the counter reset go to the file at once. Resetting the
 * counters or loading a list first offers a day close and afterwards zeroes the cash fields, so
 * that a later save does not bring old figures back. Key colours are kept in m_keyColors and
 * handed to the caller through a callback.
 */
#include "ui/dialogs/Settings.h"

#include "base/settings/IniWriteError.h"
#include "base/settings/RegisterSettings.h"
#include "core/checkout/SalesLedger.h"
#include "core/dialogs/SettingsForm.h"
#include "core/dialogs/SingleLineValidator.h"
#include "core/os/Clock.h"
#include "core/sale/SalesPeriod.h"
#include "core/settings/LogoPictures.h"
#include "core/settings/RegisterName.h"
#include "core/settings/SettingsPassword.h"
#include "core/windowing/Twips.h"
#include "core/windowing/UserPrompts.h"
#include "ui/dialogs/ArticleListCommands.h"
#include "ui/dialogs/Bildauswahl.h"
#include "ui/dialogs/Farbwahl.h"
#include "ui/dialogs/KeptPasswordField.h"
#include "ui/dialogs/LiteralCaption.h"
#include "ui/dialogs/PicturePreview.h"
#include "ui/dialogs/PriceField.h"
#include "ui/dialogs/TickBox.h"
#include "ui/windowing/WindowHelpers.h"

#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Client area and places in twips.
constexpr int kClientWidth = 11640;
constexpr int kClientHeight = 6615;
constexpr int kOffsetFromMainWindow = 200;
constexpr std::uint32_t kBackColor = ColorNumber::rgb(224, 224, 224);
constexpr std::uint32_t kYellow = ColorNumber::rgb(255, 255, 0);
constexpr std::uint32_t kSilver = ColorNumber::rgb(192, 192, 192);
constexpr std::uint32_t kRedBar = ColorNumber::rgb(255, 0, 0);
constexpr std::uint32_t kGreenBar = ColorNumber::rgb(128, 255, 128);

// Article pages: frames on top of each other, two columns of nine name and price fields.
constexpr TwipRect kArticleFrame{0, 600, 5775, 3615};
// Tops are relative to the frame. The ninth row starts at 240 + 8 * 360 = 3120 and ends at 3120 +
// 390 = 3510, inside the frame's height of 3615. The pitch is smaller than the field height, so
// neighbouring rows overlap by 30 twips.
constexpr int kFirstRowTop = 240;
constexpr int kRowPitch = 360;
constexpr int kRowsPerColumn = 9;
// Indexed by column, like kPriceLeft. A name ends 105 twips before its price: 0 + 1935 against
// 2040, and 2880 + 1935 = 4815 against 4920.
constexpr std::array<int, 2> kNameLeft{0, 2880};
constexpr std::array<int, 2> kPriceLeft{2040, 4920};
constexpr int kNameWidth = 1935;
constexpr int kPriceWidth = 735;
constexpr int kFieldHeight = 390;
constexpr std::array<int, 2> kNameHeight{390, 375}; // page 1, page 2

// The printed elements' rows of X, Y and "Größe" (their fields are placed by SettingsForm):
// the caption to their left.
struct ElementRow
{
    // A plain UTF-16 literal keeps the table constexpr; it becomes a QString only when the label
    // is made.
    const char16_t* caption;
    int top;
};
constexpr std::array<ElementRow, 3> kElementRows{{
    {u"Artikel-Text:", 2040},
    {u"Artikel-Preis:", 2460},
    {u"Druckdatum:", 2880},
}};

constexpr TwipRect kPictureRect{6360, 3480, 2295, 975};

struct Caption
{
    const char16_t* text;
    TwipRect rect;
    bool rightAligned;
};
// The column captions; a field's own caption comes with its row in SettingsForm.
constexpr std::array<Caption, 6> kCaptions{{
    {u"X", {9840, 0, 495, 240}, false},
    {u"Y", {10440, 0, 495, 240}, false},
    {u"Gr\u00F6\u00DFe", {11040, 0, 600, 240}, false},
    {u"X", {4200, 4260, 495, 240}, false},
    {u"Y", {4800, 4260, 495, 240}, false},
    {u"Gr\u00F6\u00DFe", {5400, 4260, 600, 240}, false},
}};

// The switches: a bare box and its caption, on a coloured bar or on the window.
struct Switch
{
    // Serves as object name and as key in m_ticks, so it must match the names that Form_Load and
    // SettingsForm::tickFields() use.
    const char* name;
    // Null: no caption label is made, as for BDRC.
    const char16_t* caption;
    TwipRect bar; // empty: no bar of its own
    std::uint32_t barColor;
    // Box and caption are placed in window coordinates, not relative to the bar. For NQDC the box
    // top 5580 lies 60 below the bar top 5520, which centres a box of 255 in a bar of 375.
    TwipRect box;
    TwipRect captionRect;
};
constexpr std::array<Switch, 4> kSwitches{{
    {"NQDC",
     u"Kein Bon-Druck nur Quittungsdruck !!",
     {0, 5520, 4335, 375},
     kRedBar,
     {120, 5580, 255, 255},
     {480, 5520, 3855, 375}},
    {"OKALA",
     u"Keine Kassenschublade angeschlossen",
     {4440, 5520, 4575, 375},
     kGreenBar,
     {4560, 5580, 255, 255},
     {4920, 5520, 4095, 375}},
    {"WSSStart",
     u"WebServer Start:",
     {},
     kBackColor,
     {10680, 5580, 255, 255},
     {9120, 5520, 1500, 375}},
    {"BDRC", nullptr, {}, kBackColor, {6960, 3067, 255, 255}, {}},
}};

struct ButtonDef
{
    const char* name;
    const char16_t* caption;
    TwipRect rect;
    // A member pointer, so that one loop in createButtons can connect the whole table.
    void (Settings::*handler)();
};
const std::array<ButtonDef, 7> kButtons{{
    {"GRPNT1", u"Gruppennamen \u00E4ndern", {4320, 0, 1455, 495}, &Settings::GRPNT1_Click},
    {"ArtikelLoad", u"Artikel laden", {0, 4440, 1455, 495}, &Settings::ArtikelLoad_Click},
    {"ArtikelSave", u"Artikel speichern", {1560, 4440, 1455, 495}, &Settings::ArtikelSave_Click},
    {"Farben", u"Tasten-Farben", {7680, 6000, 1215, 495}, &Settings::Farben_Click},
    {"Speichern", u"Speichern", {9000, 6000, 1215, 495}, &Settings::Speichern_Click},
    {"Schliessen", u"Schlie\u00DFen", {10320, 6000, 1215, 495}, &Settings::Schliessen_Click},
    {"ZZR", u"Z\u00E4hler zur\u00FCcksetzen", {10320, 4560, 1095, 735}, &Settings::ZZR_Click},
}};
constexpr std::array<TwipRect, 2> kPageButtons{{{0, 0, 2175, 495}, {2280, 0, 1935, 495}}};

using WindowHelpers::arial;
using WindowHelpers::pixels;

QFont fieldFont()
{
    return arial(12, false);
}
QFont captionFont()
{
    return arial(11.25, false);
}
QFont labelFont()
{
    return arial(9.75, false);
}

// A child label paints its Window colour only with auto fill on; with the palette alone a bar
// would stay invisible against the dialog.
void paintBack(QWidget* widget, std::uint32_t color)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, ColorNumber::toColor(color));
    widget->setPalette(pal);
}

// Breaks a caption into lines at blanks so that it fits its button, as the register's
// buttons always wrapped their captions.
QString wrapped(const QString& caption, const QFontMetrics& metrics, int room)
{
    // Greedy: a word joins the current line while the line with it still fits into room pixels,
    // otherwise it starts a new one. A single word wider than room is not broken and gives a line
    // that is too wide, which fitCaption detects.
    QStringList lines;
    for (const QString& word : caption.split(u' ')) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + u' ' + word) <= room)
            lines.last() += u' ' + word;
        else
            lines << word;
    }
    return lines.join(u'\n');
}

// Gives a button its caption, wrapped and, where a word is too long for the button,
// in a smaller font.
void fitCaption(QPushButton* button, const QString& caption, QFont font)
{
    // Reads the button's size, so the geometry must be set before the call. The 8 pixels here and
    // the 4 off the height below are left free for the button's edge.
    const int room = button->width() - 8;
    // Starting from 11.25 points, the sizes tried are 11.25, 10.5, 9.75, 9, 8.25 and 7.5. If none
    // fits, the loop ends at 6.75 and the caption is set in that size without a further test.
    for (; font.pointSizeF() > 7; font.setPointSizeF(font.pointSizeF() - 0.75)) {
        const QFontMetrics metrics(font);
        const QString text = wrapped(caption, metrics, room);
        int widest = 0;
        for (const QString& line : text.split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // Both must hold: the widest line fits the width and the lines together fit the height. A
        // smaller font can also need fewer lines, so the caption is wrapped anew for each size.
        if (widest <= room &&
            (text.count(u'\n') + 1) * metrics.lineSpacing() <= button->height() - 4)
            break;
    }
    button->setFont(font);
    button->setText(wrapped(caption, QFontMetrics(font), room));
}

// The parent owns the label, so callers may ignore the returned pointer.
QLabel* addCaption(QWidget* parent, const QString& text, const TwipRect& rect,
                   bool rightAligned = false)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(pixels(rect));
    label->setFont(labelFont());
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}
} // namespace

// m_file is built from the member m_program, because the parameter has been moved from by then;
// this needs m_program to be declared before m_file. Form_Load comes last, since it uses the
// looked-up widgets without a null check. The order of the create calls also sets the default tab
// order, which in Qt follows the creation of the widgets.
Settings::Settings(ProgramInfo program, UserPrompts& prompts, QString logoFolder,
                   KeyColors keyColors, ColorsChanged colorsChanged, QWidget* mainWindow)
    : QDialog(mainWindow), m_program(std::move(program)), m_file(m_program), m_prompts(prompts),
      m_logoFolder(std::move(logoFolder)), m_keyColors(keyColors),
      m_colorsChanged(std::move(colorsChanged))
{
    setObjectName(QStringLiteral("Settings"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setModal(true);
    setFixedSize(Twips::toPixels(kClientWidth), Twips::toPixels(kClientHeight));
    paintBack(this, kBackColor);
    createArticlePages();
    createLayoutFields();
    createSwitches();
    createButtons();
    Form_Load();
}

// Takes a field that already has its parent and registers it under name for field() and the loops
// over SettingsForm::textFields(). Ordinary, price and password fields share this path through
// their base class. The validator is a child of the field and is deleted with it.
QLineEdit* Settings::addField(QLineEdit* field, const QString& name, const QRect& geometry)
{
    field->setObjectName(name);
    field->setGeometry(geometry);
    field->setFont(fieldFont());
    field->setValidator(new SingleLineValidator(field));
    m_fields.insert(name, field);
    return field;
}

void Settings::createArticlePages()
{
    for (int page = 1; page <= 2; ++page) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("ArtFrame%1").arg(page));
        frame->setGeometry(pixels(kArticleFrame));
        frame->setFont(captionFont());
        m_frames[page - 1] = frame;
        for (int i = 0; i < ArticleTable::kSlotsPerPage; ++i) {
            // Slots count from 1 across both pages, while i counts from 0 within a page. With 18
            // slots a page, i = 10 on page 2 gives slot 18 + 10 + 1 = 29, column 10 / 9 = 1 and
            // top 240 + 1 * 360 = 600, the second row of the right column.
            const int slot = (page - 1) * ArticleTable::kSlotsPerPage + i + 1;
            const int column = i / kRowsPerColumn;
            const int top = kFirstRowTop + (i % kRowsPerColumn) * kRowPitch;
            addField(new QLineEdit(frame), SettingsForm::nameField(slot),
                     pixels(kNameLeft[column], top, kNameWidth, kNameHeight[page - 1]));
            addField(new PriceField(frame), SettingsForm::priceField(slot),
                     pixels(kPriceLeft[column], top, kPriceWidth, kFieldHeight));
        }
    }
    for (int page = 1; page <= 2; ++page) {
        // The colours already match page 1 in front; showPage changes them whenever the page
        // changes.
        auto* button =
            new ColorButton(page == 1 ? kYellow : kSilver, ColorNumber::kButtonText, this);
        button->setObjectName(QStringLiteral("TaFrame%1").arg(page));
        button->setGeometry(pixels(kPageButtons[page - 1]));
        button->setFont(captionFont());
        button->setAutoDefault(false);
        m_pageButtons[page - 1] = button;
    }
    connect(m_pageButtons[0], &QPushButton::clicked, this, &Settings::TaFrame1_Click);
    connect(m_pageButtons[1], &QPushButton::clicked, this, &Settings::TaFrame2_Click);
}

void Settings::createLayoutFields()
{
    for (const Caption& c : kCaptions)
        addCaption(this, QString::fromUtf16(c.text), c.rect, c.rightAligned);
    for (const ElementRow& row : kElementRows)
        addCaption(this, QString::fromUtf16(row.caption), {7920, row.top, 1860, kFieldHeight},
                   true);
    // Every field with a place of its own, as SettingsForm lists them.
    for (const SettingsForm::TextField& f : SettingsForm::textFields()) {
        // Entries without a width are not created here. Form_Load and Speichern_Click still look
        // up each listed name, so such a field must have been made elsewhere, as
        // createArticlePages does for names and prices.
        if (f.place.width == 0)
            continue;
        if (!f.caption.isEmpty())
            addCaption(this, f.caption, f.captionPlace);
        // m_password points to the same object that the hash holds; the typed pointer is needed
        // for showKept() and touched(), which a plain QLineEdit lacks.
        if (f.name == SettingsForm::kPasswordField)
            addField(m_password = new KeptPasswordField(this), f.name, pixels(f.place));
        else
            addField(new QLineEdit(this), f.name, pixels(f.place));
    }

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("BonPic"));
    m_picture->setGeometry(pixels(kPictureRect));
    m_picture->setScaledContents(true);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setToolTip(QStringLiteral("Bild ausw\u00E4hlen"));
    // A QLabel has no clicked signal, so the dialog watches the label's events and eventFilter
    // turns a mouse release into BonPic_Click.
    m_picture->installEventFilter(this);
}

void Settings::createSwitches()
{
    for (const Switch& s : kSwitches) {
        // The bar is created before its caption and box, because later siblings are stacked on
        // top; the other way round it would cover them.
        if (s.bar.width > 0) {
            auto* bar = new QLabel(this);
            bar->setGeometry(pixels(s.bar));
            paintBack(bar, s.barColor);
        }
        if (s.caption) {
            auto* caption = new QLabel(QString::fromUtf16(s.caption), this);
            caption->setGeometry(pixels(s.captionRect));
            caption->setFont(labelFont());
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        auto* box = new TickBox(this);
        box->setObjectName(QLatin1String(s.name));
        box->setGeometry(pixels(s.box));
        m_ticks.insert(box->objectName(), box);
    }
}

void Settings::createButtons()
{
    // fitCaption takes the font by value, so shrinking it for one button leaves the others at the
    // full size.
    const QFont font = captionFont();
    for (const ButtonDef& def : kButtons) {
        auto* button = new QPushButton(this);
        button->setObjectName(QLatin1String(def.name));
        // Must come before fitCaption, which measures the button.
        button->setGeometry(pixels(def.rect));
        fitCaption(button, QString::fromUtf16(def.caption), font);
        // Enter in a field presses no button, as in the register's other windows.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, def.handler);
        m_buttons.insert(button->objectName(), button);
    }
}

void Settings::Form_Load()
{
    // 1. Beside the main window's corner.
    if (const QWidget* main = parentWidget()) {
        // Without a parent the dialog is not moved and the window system chooses its place.
        const int offset = Twips::toPixels(kOffsetFromMainWindow);
        move(main->pos() + QPoint(offset, offset));
    }
    // 2, 4, 7, 8: one reading of the file serves every field.
    const SettingsForm::Loaded loaded =
        SettingsForm::load(m_file.snapshot(), m_program, m_logoFolder);
    // A name missing from the loaded texts yields an empty string, so its field is emptied rather
    // than left with an old value.
    const auto text = [&loaded](const QString& name) { return loaded.texts.value(name); };
    m_storedPassword = text(SettingsForm::kPasswordField);
    // 3.
    m_ticks.value(QStringLiteral("WSSStart"))
        ->setState(loaded.ticks.value(QStringLiteral("WSSStart")));
    // These two boxes lie on the window itself, so they take its colour; NQDC and OKALA stand on
    // coloured bars and are left alone.
    for (const char* name : {"WSSStart", "BDRC"})
        paintBack(m_ticks.value(QLatin1String(name)), kBackColor);
    // 5.
    for (const QString& name : {SettingsForm::kOpeningCashField, SettingsForm::kTakingsField})
        m_fields.value(name)->setText(text(name));
    // 6.
    for (int page = 1; page <= 2; ++page)
        showPageName(page, loaded.pageNames[page - 1]);
    // 9.
    for (const char* name : {"BPrX", "BPrY", "BPrFS"})
        m_fields.value(QLatin1String(name))->setText(text(QLatin1String(name)));
    // 10.
    for (const char* name : {"NQDC", "OKALA"})
        m_ticks.value(QLatin1String(name))->setState(loaded.ticks.value(QLatin1String(name)));
    // 11. A picture that cannot be loaded leaves the preview empty.
    const QImage picture =
        loaded.picturePath.isEmpty()
            ? QImage()
            : LogoPictures::loadFile(loaded.picturePath, m_picture->size()).image;
    // The scaling switched on in createLayoutFields stretches the picture to the label.
    if (!picture.isNull())
        m_picture->setPixmap(QPixmap::fromImage(picture));
    else
        m_picture->clear();
    // 12, 13: every other field; the stored password is never shown, only kept.
    for (const SettingsForm::TextField& f : SettingsForm::textFields())
        if (f.name != SettingsForm::kPasswordField)
            m_fields.value(f.name)->setText(text(f.name));
    // The field learns only whether a password is set, not the stored value.
    m_password->showKept(SettingsPassword::isSet(m_storedPassword));
    // An empty name: the register goes by its folder's name, shown greyed.
    m_fields.value(SettingsForm::kRegisterNameField)
        ->setPlaceholderText(RegisterName::of(IniDocument(), m_program));
    m_ticks.value(QStringLiteral("BDRC"))->setState(loaded.ticks.value(QStringLiteral("BDRC")));
    // 14.
    TaFrame1_Click();
}

// Both frames occupy the same rectangle, so exactly one may be visible; yellow marks the button of
// the page in front. page must be 1 or 2, as another value would hide both frames.
void Settings::showPage(int page)
{
    m_frames[0]->setVisible(page == 1);
    m_frames[1]->setVisible(page == 2);
    m_pageButtons[0]->setBackColor(page == 1 ? kYellow : kSilver);
    m_pageButtons[1]->setBackColor(page == 2 ? kYellow : kSilver);
}

void Settings::TaFrame1_Click()
{
    showPage(1);
}

void Settings::TaFrame2_Click()
{
    showPage(2);
}

void Settings::showPageName(int page, const QString& name)
{
    // The raw name is kept for the colour dialog, while the title and the button get the
    // literalCaption form, since Qt would take a single "&" in them as a shortcut mark. page is 1
    // or 2 and indexes the arrays as page - 1.
    m_pageNames[page - 1] = name;
    m_frames[page - 1]->setTitle(literalCaption(name));
    m_pageButtons[page - 1]->setText(literalCaption(SettingsForm::pageButtonCaption(page, name)));
}

void Settings::GRPNT1_Click()
{
    for (int page = 1; page <= 2; ++page) {
        // The entry is built with an empty name just to learn its section and key; it is not
        // written.
        const SettingsFile::Entry stored = SettingsForm::pageName(page, QString());
        // The name is shown as it is stored: on one line.
        const QString name = IniDocument::singleLine(
            m_prompts.input(this, QStringLiteral("Name Seite %1").arg(page),
                            QStringLiteral("Bitte den Namen f\u00FCr Seite %1 eingeben").arg(page),
                            m_file.IniRead(stored.section, stored.key)));
        // An empty answer keeps the old name, and the question for the next page still follows.
        if (name.isEmpty())
            continue;
        try {
            // Each page is written on its own, so a failure on page 2 does not undo page 1. After
            // a failure showPageName is skipped, and the dialog goes on showing the earlier name.
            m_file.IniWriteAll({SettingsForm::pageName(page, name)});
        } catch (const IniWriteError& e) {
            tellNotStored(
                QStringLiteral("Der Name f\u00FCr Seite %1 wurde nicht gespeichert.").arg(page),
                e.path());
            continue;
        }
        showPageName(page, name);
    }
}

void Settings::Speichern_Click()
{
    // Worked out before anything is written, so that a failure here can leave the file untouched.
    // The result depends on the value read at loading, on whether the field was touched and on its
    // text.
    const auto password =
        SettingsPassword::valueToStore(m_storedPassword, m_password->touched(), m_password->text());
    if (!password) {
        m_prompts.warn(this, WindowHelpers::messageTitle(),
                       QStringLiteral("Das Passwort konnte nicht verschl\u00FCsselt werden "
                                      "(zu wenig Arbeitsspeicher). Es wurde nichts "
                                      "gespeichert; bitte noch einmal \u201ESpeichern\u201C "
                                      "dr\u00FCcken."));
        return;
    }
    SettingsForm::Texts texts;
    for (const SettingsForm::TextField& f : SettingsForm::textFields())
        texts.insert(f.name, m_fields.value(f.name)->text());
    // Replaces what the loop above took from the password field; without this line the field's own
    // text would go into the file instead of the value to store.
    texts.insert(SettingsForm::kPasswordField, *password);
    SettingsForm::Ticks ticks;
    for (const SettingsForm::TickField& f : SettingsForm::tickFields())
        ticks.insert(f.name, m_ticks.value(f.name)->state());
    try {
        // All entries go out in one call, and the message below relies on that call changing
        // either all of them or none.
        m_file.IniWriteAll(SettingsForm::entriesToSave(texts, ticks));
    } catch (const IniWriteError& e) {
        tellNotStored(QStringLiteral("Keine Einstellung dieses Fensters wurde gespeichert: "
                                     "Artikelnamen und Preise, Bon-Layout, Bild, Passwort, "
                                     "Anfangsbestand, Kassenstand, Bon-Nummer und Schalter "
                                     "sind in der Datei wie zuvor. Ihre Eingaben stehen "
                                     "noch im Fenster."),
                      e.path());
        // m_storedPassword stays as it was, so another "Speichern" starts again from the value
        // before this attempt. The dialog remains open after a success as well.
        return;
    }
    // The password now stored is the one kept from here on.
    m_storedPassword = *password;
    m_password->showKept(SettingsPassword::isSet(m_storedPassword));
}

// The dialog keeps plain pointers and owns neither object; both must live as long as it may offer
// a day close.
void Settings::setDayClose(PagePrinter* printer, const Clock* clock)
{
    m_printer = printer;
    m_clock = clock;
}

DayCloseCommands::Offer Settings::offerDayClose(const QString& what)
{
    // Callers treat this like a declined close and go on with their own steps.
    if (!m_clock)
        return DayCloseCommands::Offer::NothingToClose;
    return DayCloseCommands(m_file, m_printer, *m_clock, m_prompts, this).offerBefore(what);
}

std::vector<SettingsFile::Entry> Settings::counterResetHere()
{
    // The counters, the sales count and the start of the new period are gathered into one list, so
    // that the caller can write them together. Without a clock the system time marks the start.
    std::vector<SettingsFile::Entry> entries = SettingsForm::counterReset();
    entries.push_back(SalesPeriod::salesCountReset());
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    for (const SettingsFile::Entry& e : SalesPeriod::startEntries(SalesPeriod::here(
             SalesLedger::protocolFolder(m_program.folder), RegisterSettings::read(m_file), now)))
        entries.push_back(e);
    return entries;
}

void Settings::ZZR_Click()
{
    switch (offerDayClose(QStringLiteral("Zähler zurücksetzen"))) {
    case DayCloseCommands::Offer::Closed:
        // The close has reset them.
        m_fields.value(SettingsForm::kOpeningCashField)->setText(QStringLiteral("0"));
        // The fields must follow the file, or a later "Speichern" would write the figures still on
        // screen back.
        m_fields.value(SettingsForm::kTakingsField)->setText(QStringLiteral("0"));
        return;
    case DayCloseCommands::Offer::Failed:
        return;
    case DayCloseCommands::Offer::NothingToClose:
    case DayCloseCommands::Offer::Declined:
        // With no close made, the counters can still be reset, but only after the question below
        // is answered with yes.
        break;
    }
    if (!m_prompts.askYesNoPlain(
            this, QStringLiteral("Kassenstand l\u00F6schen"),
            QStringLiteral(
                "Wollen Sie wirklich den Kassenstand und die Z\u00E4hler l\u00F6schen?")))
        return;
    try {
        m_file.IniWriteAll(counterResetHere());
    } catch (const IniWriteError& e) {
        tellNotStored(QStringLiteral("Kassenstand, Anfangsbestand und Z\u00E4hler wurden nicht "
                                     "zur\u00FCckgesetzt; sie sind in der Datei wie zuvor."),
                      e.path());
        return;
    }
    // Zeroed only once the write has succeeded; after a failure the fields keep showing the
    // figures that are still in the file.
    m_fields.value(SettingsForm::kOpeningCashField)->setText(QStringLiteral("0"));
    m_fields.value(SettingsForm::kTakingsField)->setText(QStringLiteral("0"));
}

void Settings::tellNotStored(const QString& what, const QString& path)
{
    // The arg() applies to the second text alone, so a "%1" inside what would be left as it is.
    m_prompts.warn(this, WindowHelpers::messageTitle(),
                   what + QStringLiteral("\n\nDie Datei\n%1\nist schreibgesch\u00FCtzt, nicht "
                                         "lesbar, oder der Datentr\u00E4ger ist voll.")
                              .arg(QDir::toNativeSeparators(path)));
}

// The dialog's own copy is updated first, so the next colour dialog or saved article list uses the
// new colours even when no callback was given.
void Settings::changeKeyColors(const KeyColors& colors)
{
    m_keyColors = colors;
    if (m_colorsChanged)
        m_colorsChanged(m_keyColors);
}

void Settings::Schliessen_Click()
{
    // Unsaved edits are dropped without a question.
    reject();
}

// --- The colour dialog, the picture chooser and the article lists.

void Settings::Farben_Click()
{
    // Colours reported through the callback reach the caller at once, so the reject() below does
    // not take them back; it drops only the unsaved fields. The raw page names are passed, without
    // caption escaping.
    Farbwahl colours(
        m_keyColors, m_pageNames[0], m_pageNames[1], m_file, m_prompts,
        [this](const KeyColors& colors) { changeKeyColors(colors); }, this);
    m_prompts.showModal(colours);
    // The settings dialog closes with it; its unsaved edits are dropped.
    reject();
}

void Settings::BonPic_Click()
{
    // A choice changes only the name field and the preview; the file gets the name with the next
    // "Speichern". The callback is handed name and picture together, so a file that cannot be
    // shown still has its name entered and PicturePreview explains why.
    Bildauswahl chooser(
        LogoPictures::folder(m_program, m_logoFolder), frameGeometry().topLeft(), m_picture->size(),
        [this](const QString& name, const LogoPictures::Picture& picture) {
            field(QStringLiteral("SBONBild"))->setText(name);
            PicturePreview::show(*m_picture, picture, name);
        },
        this);
    m_prompts.showModal(chooser);
}

ArticleList Settings::articlesOnScreen() const
{
    ArticleList list;
    for (int k = 1; k <= ArticleTable::kSlots; ++k) {
        // Fields count from 1 and the arrays from 0: SA1 goes to names[0], SA36 to names[35]. The
        // fields were registered under SettingsForm::nameField and priceField, which must give
        // these same names, as a failed lookup returns null.
        list.names[k - 1] = field(QStringLiteral("SA%1").arg(k))->text();
        list.prices[k - 1] = field(QStringLiteral("SP%1").arg(k))->text();
    }
    list.colors = m_keyColors;
    return list;
}

void Settings::ArtikelLoad_Click()
{
    // The close is offered before the list is touched. A failed close stops here, while a declined
    // one or nothing to close lets the loading go on.
    const auto offer = offerDayClose(QStringLiteral("Artikel laden"));
    if (offer == DayCloseCommands::Offer::Failed)
        return;
    // A later "Speichern" must not write the closed takings back, even when no list is loaded.
    if (offer == DayCloseCommands::Offer::Closed)
        for (const QString& name : {SettingsForm::kOpeningCashField, SettingsForm::kTakingsField})
            m_fields.value(name)->setText(QStringLiteral("0"));
    // counterResetHere() is evaluated before the load starts, so the new period's time is that of
    // this call and not of a later write.
    const auto loaded =
        ArticleListCommands(m_file, m_prompts, this)
            .ArtikelLoad_Click(
                m_keyColors, [this](const KeyColors& colors) { changeKeyColors(colors); },
                counterResetHere());
    // Without a loaded list the article fields keep what was typed.
    if (!loaded)
        return;
    for (int k = 1; k <= ArticleTable::kSlots; ++k) {
        field(QStringLiteral("SA%1").arg(k))->setText(loaded->names[k - 1]);
        field(QStringLiteral("SP%1").arg(k))->setText(loaded->prices[k - 1]);
    }
    // The load was given the counter reset; zeros here keep a later "Speichern" from writing the
    // earlier contents of these two fields back.
    field(QStringLiteral("KBBA"))->setText(QStringLiteral("0"));
    field(QStringLiteral("KSSt"))->setText(QStringLiteral("0"));
}

void Settings::ArtikelSave_Click()
{
    // The list is taken from the fields, so it includes edits not yet saved with "Speichern".
    ArticleListCommands(m_file, m_prompts, this).ArtikelSave_Click(articlesOnScreen());
}

bool Settings::eventFilter(QObject* watched, QEvent* event)
{
    // The button is not checked, so any mouse button opens the chooser. Returning true ends the
    // event here; events of other kinds go on to QDialog.
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        BonPic_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
