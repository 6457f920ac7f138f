// The hand-over between two starts of the program on Linux: a later start
// sends WM_COPYDATA to the running program's window with
// SendMessageTimeout; the running program's main window takes it, and what
// its procedure answers is what SendMessageTimeout gives the later start, as
// Windows gives it. This program is the running one; a copy of itself, run
// as a child, is the later start.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "platform/qt/instance.h"
#include "platform/win.h"

namespace {

// What the running program's main window answers to WM_COPYDATA, and the
// data it has been handed.
LRESULT copyAnswer = TRUE;
QByteArray handed;

LRESULT MainProc(HWND, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg != WM_COPYDATA)
        return 0;
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    handed = QByteArray::number(static_cast<qulonglong>(copy->dwData)) + ':' +
             QByteArray(static_cast<const char*>(copy->lpData), static_cast<qsizetype>(copy->cbData));
    return copyAnswer;
}

// The later start (INSTANCE_LATER holds SendMessageTimeout's time in ms):
// prints what SendMessageTimeout returned and what it put in *result.
int LaterStart()
{
    if (!StartInstanceGuard())
        return 90;
    HWND running = FindWindow("Tvk Edit", nullptr);
    if (!running)
        return 91;
    char text[] = "a game";
    COPYDATASTRUCT data = {7, sizeof text, text};
    DWORD_PTR result = 55;
    const LRESULT sent = SendMessageTimeout(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                            SMTO_ABORTIFHUNG, qEnvironmentVariableIntValue("INSTANCE_LATER"), &result);
    std::printf("%lld %llu\n", static_cast<long long>(sent), static_cast<unsigned long long>(result));
    return 0;
}

} // namespace

class TestInstance : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;

private slots:
    // This program becomes the running one, with its main window, in a
    // runtime folder of its own.
    void initTestCase()
    {
        QVERIFY(runtime_.isValid());
        QVERIFY(QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        QVERIFY(!StartInstanceGuard());
        WNDCLASS cls = {};
        cls.lpfnWndProc = MainProc;
        cls.lpszClassName = "Tvk Edit";
        QVERIFY(RegisterClass(&cls));
        QVERIFY(CreateWindow("Tvk Edit", "Tvk Edit", 0, 1, 1, 1, 1, nullptr, nullptr, nullptr, nullptr));
    }

    // The main window's answer reaches the later start: TRUE as TRUE, FALSE
    // as FALSE, each with SendMessageTimeout's TRUE for an answer that came.
    // While the running program takes no messages (it waits here without
    // its event loop), no answer comes in time: FALSE and 0; the data
    // reaches its main window once it takes messages again.
    void handOverAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("taking");
        QTest::addColumn<QString>("later");
        QTest::newRow("taken") << int(TRUE) << true << "1 1";
        QTest::newRow("refused") << int(FALSE) << true << "1 0";
        QTest::newRow("another answer") << 42 << true << "1 42";
        QTest::newRow("no answer in time") << int(TRUE) << false << "0 0";
    }
    void handOverAnswer()
    {
        QFETCH(int, answer);
        QFETCH(bool, taking);
        QFETCH(QString, later);
        copyAnswer = answer;
        handed.clear();
        QProcess second;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("INSTANCE_LATER", taking ? "20000" : "300");
        second.setProcessEnvironment(e);
        second.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(second.waitForStarted());
        if (taking)
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
        else
            QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());
        QCOMPARE(QString::fromLatin1(second.readAllStandardOutput().trimmed()), later);
        QTRY_COMPARE_WITH_TIMEOUT(handed, QByteArray("7:a game", 9), 20000);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("INSTANCE_LATER"))
        return LaterStart();
    TestInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_instance.moc"
