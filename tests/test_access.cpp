// What a screen reader and the desktop get from every dialog: the name and
// role of each control, read through Qt's accessibility interface (the one
// the AT-SPI bridge hands out), and the program's icon on every window.
#include <QAccessible>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QtTest>
#include <memory>

#include "platform/dlgtemplate.h"

namespace {

INT_PTR Quiet(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

using DialogPtr = std::unique_ptr<QWidget>;

DialogPtr Build(const QString& name)
{
    return DialogPtr(CreateDialogIndirect(LoadTemplate(name), nullptr, Quiet, 0));
}

QWidget* Control(QWidget* dlg, int id)
{
    for (QWidget* w : dlg->findChildren<QWidget*>()) {
        if (w->property("dlgId").isValid() && w->property("dlgId").toInt() == id)
            return w;
    }
    return nullptr;
}

QAccessibleInterface* Access(QWidget* w)
{
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

const QStringList kDialogs = {"Tarvok2", "New", "unable", "Options", "Info", "Transport", "Stat"};

} // namespace

class TestAccess : public QObject {
    Q_OBJECT

private slots:
    // Edit boxes and lists are named by the label beside or above them,
    // without its colon; check boxes by their own text, without its colon.
    void namedByLabel_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        const char* main[][2] = {{"110", "Prestige"}, {"101", "Units"}, {"102", "Experience"},
                                 {"103", "Strenght"}, {"104", "Fuel"}, {"105", "Ammo"},
                                 {"106", "Ent"}, {"107", "Move"}, {"108", "X-Coord"},
                                 {"109", "Y-Coord"}, {"115", "Transport"},
                                 {"117", "Replace Unit  with"}};
        for (const auto& r : main)
            QTest::newRow(qPrintable(QStringLiteral("Tarvok2 ") + r[1])) << "Tarvok2" << QString(r[0]).toInt() << r[1];
        const char* maxNames[] = {"Experience", "Strenght", "Fuel", "Ammo", "Ent", "Move"};
        for (int i = 0; i < 6; ++i) {
            QTest::newRow(qPrintable(QStringLiteral("Options box ") + maxNames[i])) << "Options" << 102 + i << maxNames[i];
            QTest::newRow(qPrintable(QStringLiteral("Options check ") + maxNames[i])) << "Options" << 109 + i << maxNames[i];
        }
        QTest::newRow("Info kills") << "Info" << 106 << "Nr of kills";
        QTest::newRow("Info mounted") << "Info" << 103 << "Mounted";
        QTest::newRow("Info moved") << "Info" << 105 << "Has moved this turn";
        const char* stat[] = {"Date", "Val", "Mvt", "Spt", "Fuel", "Amm", "Int", "Rng",
                              "Sa", "Ha", "Aa", "Na", "Gd", "Ad", "Cd", "Tt"};
        for (int i = 0; i < 16; ++i)
            QTest::newRow(qPrintable(QStringLiteral("Stat ") + stat[i])) << "Stat" << 102 + i << stat[i];
    }
    void namedByLabel()
    {
        QFETCH(QString, dialog);
        QFETCH(int, id);
        QFETCH(QString, name);
        DialogPtr dlg = Build(dialog);
        QAccessibleInterface* a = Access(Control(dlg.get(), id));
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), name);
    }

    // Every control a player works with has a role and a name; push
    // buttons are named by their text.
    void everyControlNamed_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const QString& d : kDialogs)
            QTest::newRow(qPrintable(d)) << d;
    }
    void everyControlNamed()
    {
        QFETCH(QString, dialog);
        const DlgTemplate& templ = LoadTemplate(dialog);
        DialogPtr dlg = Build(dialog);
        QStringList unnamed, wrongRole, wrongButton;
        for (const DlgControl& c : templ.controls) {
            QAccessible::Role role;
            switch (c.kind) {
            case DlgControl::PushButton:
            case DlgControl::DefPushButton: role = QAccessible::Button; break;
            case DlgControl::AutoRadio: role = QAccessible::RadioButton; break;
            case DlgControl::AutoCheck: role = QAccessible::CheckBox; break;
            case DlgControl::Edit: role = QAccessible::EditableText; break;
            case DlgControl::ListBox: role = QAccessible::List; break;
            default: continue;
            }
            QAccessibleInterface* a = Access(Control(dlg.get(), c.id));
            const QString id = QString::number(c.id);
            if (!a) {
                unnamed << id;
                continue;
            }
            if (a->role() != role)
                wrongRole << id;
            const QString name = a->text(QAccessible::Name);
            if (name.trimmed().isEmpty())
                unnamed << id;
            if (role == QAccessible::Button && name != QString::fromStdString(c.text).remove('&'))
                wrongButton << id + "=" + name;
        }
        QCOMPARE(wrongRole.join(','), QString());
        QCOMPARE(wrongButton.join(','), QString());
        QCOMPARE(unnamed.join(','), QString());
    }

    // The icon is our own 32 by 32 picture in at most 16 colours, and every
    // dialog shows it once the program has set it.
    void iconOnEveryDialog()
    {
        QImage icon(":/resources/icon.xpm");
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.size(), QSize(32, 32));
        QSet<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                colours.insert(icon.pixel(x, y));
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));

        // The program's class icon becomes the icon of every dialog.
        WNDCLASS cls = {};
        cls.lpfnWndProc = DefWindowProc;
        cls.hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(1));
        cls.lpszClassName = "icon test";
        QVERIFY(RegisterClass(&cls));
        const QImage expected = QIcon(":/resources/icon.xpm").pixmap(32, 32).toImage();
        for (const QString& d : kDialogs) {
            DialogPtr dlg = Build(d);
            const QIcon shown = dlg->windowIcon();
            QVERIFY2(!shown.isNull(), qPrintable(d));
            QVERIFY2(shown.pixmap(32, 32).toImage() == expected, qPrintable(d));
        }
    }
};

QTEST_MAIN(TestAccess)
#include "test_access.moc"
