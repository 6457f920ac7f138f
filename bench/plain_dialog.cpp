// The main editor dialog ("Tarvok2") written directly against Qt Widgets,
// without the dialog layer: the same 49 controls of the same kinds at the
// same places, the same font (with the same fallback), the same list content
// at start (the Replace list holds the catalogue's Infantry entries, the
// first selected) and the focus in the Prestige box, run as a modal dialog.
// What a start-up of the editor is measured against (bench/startup_plain.sh).
//
//   plain_dialog EQUIPMENT-FILE      the main dialog
//   plain_dialog --bare              a dialog with one button
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>

namespace {

// Dialog units to pixels as the dialog manager turns them: a quarter of the
// font's average character width over the 52 letters, an eighth of its height.
struct Units {
    int bx = 0, by = 0;
    explicit Units(const QFont& font)
    {
        const QFontMetrics fm(font);
        const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        bx = (width / 26 + 1) / 2;
        by = fm.height();
    }
    static int mul(int a, int b, int c) { return (a * b + c / 2) / c; }
    QRect rect(int x, int y, int cx, int cy) const
    {
        return QRect(mul(x, bx, 4), mul(y, by, 8), mul(cx, bx, 4), mul(cy, by, 8));
    }
};

QFont DialogFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    if (QFontInfo(font).family().compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) != 0) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSize(8);
    }
    return font;
}

// The catalogue's names of class 0 (Infantry), in file order: 424 records of
// 50 bytes after a 52-byte header, the name in bytes 0..19, the class in 20.
QStringList InfantryNames(const QString& path)
{
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    const QByteArray bytes = file.readAll();
    for (int i = 0; i < 424; ++i) {
        const qsizetype at = 52 + 50 * static_cast<qsizetype>(i);
        if (at + 21 > bytes.size())
            break;
        if (bytes[at + 20] != 0)
            continue;
        names.append(QString::fromLatin1(bytes.constData() + at, static_cast<qsizetype>(strnlen(bytes.constData() + at, 19))));
    }
    return names;
}

int Plain(const QString& eqp)
{
    QDialog dlg;
    dlg.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dlg.setWindowTitle(QStringLiteral("Axis"));
    const QFont font = DialogFont();
    dlg.setFont(font);
    const Units u(font);

    auto place = [&](QWidget* w, int x, int y, int cx, int cy) { w->setGeometry(u.rect(x, y, cx, cy)); };
    auto radio = new QButtonGroup(&dlg);
    QRadioButton* infantry = nullptr;
    const struct {
        const char* text;
        int y, cx;
    } radios[] = {
        {"Infantry", 30, 60},      {"Tank", 43, 52},          {"Recon", 56, 49},
        {"Anti-tank", 69, 50},     {"Artillery", 82, 50},     {"Anti-aircraft", 95, 51},
        {"Air-defense", 108, 50},  {"Fortification", 121, 56}, {"Fighter", 134, 60},
        {"Tact. Bomber", 147, 56}, {"Level bomber", 160, 60}, {"All", 173, 43},
    };
    for (const auto& r : radios) {
        auto* b = new QRadioButton(QString::fromLatin1(r.text), &dlg);
        place(b, 177, r.y, r.cx, 10);
        b->setFocusPolicy(Qt::ClickFocus);
        radio->addButton(b);
        if (!infantry)
            infantry = b;
    }
    auto edit = [&](int x, int y, int cx, bool readOnly = false) {
        auto* e = new QLineEdit(&dlg);
        place(e, x, y, cx, 12);
        e->setReadOnly(readOnly);
        return e;
    };
    auto list = [&](int x) {
        auto* l = new QListWidget(&dlg);
        place(l, x, 21, 82, 173);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return l;
    };
    auto button = [&](const char* text, int x, int y, int cx, int cy) {
        auto* b = new QPushButton(QString::fromLatin1(text), &dlg);
        place(b, x, y, cx, cy);
        b->setAutoDefault(false);
        return b;
    };
    auto label = [&](const char* text, int x, int y, int cx, int cy) {
        auto* l = new QLabel(QString::fromLatin1(text), &dlg);
        place(l, x, y, cx, cy);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    };

    QLineEdit* prestige = edit(139, 21, 28);
    list(4);
    for (int y : {45, 59, 73, 87, 101, 115, 129, 143})
        edit(139, y, 28);
    button("Max", 134, 159, 34, 14);
    button("Delete", 134, 176, 34, 14);
    edit(44, 196, 76, true);
    auto* show = new QGroupBox(QStringLiteral("Show"), &dlg);
    place(show, 173, 17, 70, 173);
    show->setAttribute(Qt::WA_TransparentForMouseEvents);
    show->lower();
    button("Replace", 267, 2, 50, 14);
    QListWidget* replace = list(250);
    button("Load", 5, 215, 38, 14);
    button("Save", 48, 215, 38, 14);
    QObject::connect(button("Exit", 91, 215, 38, 14), &QPushButton::clicked, &dlg, &QDialog::accept);
    button("Options", 134, 215, 38, 14);
    button("Allies >>", 294, 215, 38, 14);
    label("Experience :", 96, 46, 41, 11);
    label("Strenght :", 96, 59, 42, 11);
    label("Fuel :", 96, 74, 29, 11);
    label("Ammo :", 96, 88, 27, 11);
    label("Ent :", 96, 102, 24, 11);
    label("Move :", 96, 116, 31, 11);
    label("X-Coord :", 96, 130, 34, 11);
    label("Y-Coord :", 96, 144, 33, 11);
    label("Units :", 6, 8, 60, 8);
    label("Prestige :", 97, 22, 38, 10);
    label("Replace Unit  with :", 171, 5, 68, 11);
    label("Transport :", 4, 197, 39, 9);
    button("Change", 125, 195, 35, 14);
    button("Max all", 93, 159, 34, 14);
    button("Info", 93, 176, 34, 14);
    button("View", 177, 215, 38, 14);

    infantry->setChecked(true);
    replace->addItems(InfantryNames(eqp));
    if (replace->count() > 0)
        replace->setCurrentRow(0);

    const QRect frame = u.rect(125, 81, 337, 231);
    dlg.setFixedSize(frame.size());
    dlg.move(frame.topLeft());
    prestige->setFocus(Qt::TabFocusReason);
    return dlg.exec();
}

int Bare()
{
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Bare"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    return dlg.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return Bare();
    return Plain(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
}
