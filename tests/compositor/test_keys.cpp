// Keys as the player types them: through the window system, to whichever
// window it gives the keyboard, never straight to a widget. On Wayland the
// compositor, not the program, decides which window has the keyboard, so
// these are the checks that the player's next key lands where it lands on
// X11 and Windows: in the box that "Illegal Value!" names once the message
// is answered, in a dialog that has just come up, and Enter typed into a box
// reaching the dialog.
//
// Run by tools/test-wayland.sh under Weston (X11 backend on Xvfb), with
// REDAR_KEYS_DISPLAY naming the X display of Weston's window: xdotool types
// into that window, and Weston hands the keys to the client window with the
// keyboard focus. The same program runs on that X server itself
// (QT_QPA_PLATFORM=xcb), where the keys go to the X input focus.
#include <QApplication>
#include <QProcess>
#include <QtTest>
#include <chrono>
#include <thread>

#include "mainfixture.h"
#include "shell/options.h"

using mf::Axis;

namespace {

// Types keys as a player does ("ctrl+a", "Return", "5"), once the active
// modal window has the keyboard: a player types into the window in front.
void Keys(Player& p, const QStringList& keys)
{
    const QString display = qEnvironmentVariable("REDAR_KEYS_DISPLAY");
    if (display.isEmpty())
        p.fail(QStringLiteral("REDAR_KEYS_DISPLAY names no X display to type on"));
    for (int tries = 0;; ++tries) {
        const bool front = mf::OnGui(p, [] {
            QWidget* m = QApplication::activeModalWidget();
            return m && QApplication::activeWindow() == m;
        });
        if (front)
            break;
        if (tries > 5000)
            p.fail(QStringLiteral("\"%1\" never got the keyboard").arg(p.caption()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
        p.fail(QStringLiteral("xdotool key %1 failed: %2").arg(keys.join(' '), QString::fromLocal8Bit(xdotool.readAllStandardError())));
}

// Until the box shows text: the keys come through the window system, so
// they are looked at once they have arrived.
void WaitText(Player& p, int id, const QString& text)
{
    for (int tries = 0; p.text(id) != text; ++tries) {
        if (tries > 2500)
            p.fail(QStringLiteral("box %1 reads \"%2\", expected \"%3\" (the focus is on %4 in \"%5\")")
                       .arg(id).arg(p.text(id), text).arg(p.focusId()).arg(p.caption()));
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
}

// "Illegal Value!" answered with Enter: the next keys go into the box named.
void AnswerAndRetype(Player& p, int box)
{
    p.waitMessage();
    Keys(p, {"Return"});
    p.waitDialog(QStringLiteral("Operation Test - Axis"));
    Keys(p, {"ctrl+a", "5"});
    WaitText(p, box, QStringLiteral("5"));
}

} // namespace

class TestKeys : public QObject {
    Q_OBJECT

private slots:
    // The main dialog comes up with the keyboard in the Prestige box; Save
    // refuses a box (its test) or a unit off the map (the position check,
    // which selects that unit); Enter answers the message, the keys typed
    // next go into the failing box, and Enter typed there is Exit's.
    void saveRefusal_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("y2");
        QTest::newRow("experience") << int(IDC_EXPERIENCE) << "600" << Axis(1).x << Axis(2).y;
        QTest::newRow("x-coord") << int(IDC_XCOORD) << "" << 130 << Axis(2).y;
        QTest::newRow("y-coord") << int(IDC_YCOORD) << "" << Axis(1).x << 20;
    }
    void saveRefusal()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(int, x1);
        QFETCH(int, y2);
        gen::GameOptions g = mf::Game();
        g.units[1].x = static_cast<uint8_t>(x1);
        g.units[2].y = static_cast<uint8_t>(y2);
        const mf::World w = mf::Fresh(g);
        KeepGameFromOutside(mf::Local(w.game).c_str());
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Operation Test - Axis");
            Keys(p, {"ctrl+a", "9"});
            WaitText(p, IDC_PRESTIGE, "9");
            if (!typed.isEmpty()) {
                p.focus(box);
                Keys(p, {"ctrl+a"});
                Keys(p, QStringList(typed.begin(), typed.end()));
                WaitText(p, box, typed);
            }
            p.focus(IDC_SAVE);
            Keys(p, {"space"});
            AnswerAndRetype(p, box);
            Keys(p, {"Return"});
            const Player::Message m = p.waitMessage();
            PCOMPARE(p, m.caption, QString("Note"));
            p.answer("Yes");
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // Options comes up with the keyboard on OK; a refused value, answered
    // with Enter, has the keyboard back, and Enter typed into it is OK's.
    void optionsRefusal()
    {
        mf::Fresh();
        int result = -1;
        const QString err = Player::play([&] { result = Option(nullptr); }, [&](Player& p) {
            p.waitDialog("Options");
            PCOMPARE(p, p.focusId(), int(IDOK));
            p.focus(IDC_OPT_MOVES);
            Keys(p, {"ctrl+a", "3", "0", "0"});
            WaitText(p, IDC_OPT_MOVES, "300");
            p.focus(IDOK);
            Keys(p, {"Return"});
            p.waitMessage();
            Keys(p, {"Return"});
            p.waitDialog("Options");
            Keys(p, {"ctrl+a", "4", "5"});
            WaitText(p, IDC_OPT_MOVES, "45");
            Keys(p, {"Return"});
            p.waitClosed();
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(result, 1);
        QCOMPARE(QString::fromLatin1(MaxArr[5]), QString("45"));
    }
};

QTEST_MAIN(TestKeys)
#include "test_keys.moc"
