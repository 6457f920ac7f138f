// Paths with accented letters on Linux: the program holds every path in
// cp1252, as the Windows edition holds it in the ANSI code page. The
// chooser hands over that form, or refuses a path the page cannot hold;
// the game in such a folder loads, shows its path right and saves.
#include <QDir>
#include <QtTest>

#include "text/cp1252.h"
#include "mainfixture.h"
#include "platform/pathtext.h"
#include "shell/chooser.h"

using mf::Axis;

namespace {

QByteArray Page(const QString& text)
{
    std::string out;
    return Utf8ToCp1252(text.toUtf8().constData(), &out) ? QByteArray::fromStdString(out) : QByteArray("not in the page");
}

} // namespace

class TestPaths : public QObject {
    Q_OBJECT

private slots:
    // The chosen path and the remembered folder are the cp1252 bytes of
    // the folder's letters; the length limit counts those bytes.
    void chooserGivesCodePageForm_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("french downloads") << QString::fromUtf8("T\u00e9l\u00e9chargements");
        QTest::newRow("german saves") << QString::fromUtf8("Spielst\u00e4nde");
        QTest::newRow("euro sign and dashes") << QString::fromUtf8("\u20ac \u2013 Kampagne");
        // 79 letters in the page, more than 79 bytes in UTF-8.
        QTest::newRow("longest path") << QString();
    }
    void chooserGivesCodePageForm()
    {
        QFETCH(QString, folder);
        testenv::resetProgram();
        const QString root = testenv::freshDir(QStringLiteral("given"));
        const QString name = QStringLiteral("game.sv1");
        if (folder.isEmpty())
            folder = QString(79 - root.size() - 2 - name.size(), QChar(0xE9));
        const QString dir = root + '/' + folder;
        QVERIFY(QDir().mkpath(dir));
        const QString file = testenv::writeFile(dir, name, {1});
        QVERIFY(Page(file).size() <= 79);
        char result[80] = {};
        int chosen = -1;
        const QString err = Player::play([&] { chosen = OpenFileName(result, "Saved Games (*.sv*)|*.sv*|"); },
                                         [&](Player& p) { p.choose(file); });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(chosen, 1);
        QCOMPARE(QByteArray(result), Page(file));
        QCOMPARE(QByteArray(szDirName), Page(dir));

        // The next chooser opens in that folder.
        QString openedIn;
        const QString again = Player::play([&] { OpenFileName(result, "Saved Games (*.sv*)|*.sv*|"); },
                                           [&](Player& p) {
                                               p.waitChooser();
                                               openedIn = p.chooserDirectory();
                                               p.cancelChooser();
                                           });
        QVERIFY2(again.isEmpty(), qPrintable(again));
        QCOMPARE(openedIn, QFileInfo(dir).canonicalFilePath());
    }

    // A path with a letter cp1252 lacks is refused inside the chooser with
    // a message naming it; the chooser stays open, nothing changes.
    void chooserRefusesLettersOutsideThePage_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("polish folder") << QString::fromUtf8("\u0141\u00f3d\u017a") << "game.sv1" << QString::fromUtf8("\u0141");
        QTest::newRow("greek file name") << "saves" << QString::fromUtf8("\u03a9mega.sv1") << QString::fromUtf8("\u03a9");
        QTest::newRow("beyond the first plane") << QString::fromUtf8("x\U0001F600") << "game.sv1" << QString::fromUtf8("\U0001F600");
    }
    void chooserRefusesLettersOutsideThePage()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, letter);
        testenv::resetProgram();
        const QString root = testenv::freshDir(QStringLiteral("refused"));
        QVERIFY(QDir().mkpath(root + '/' + folder));
        const QString file = testenv::writeFile(root + '/' + folder, name, {1});
        std::strcpy(szDirName, "kept");
        char result[80] = "unchanged";
        int chosen = -1;
        Player::Message m;
        const QString err = Player::play([&] { chosen = OpenFileName(result, "Saved Games (*.sv*)|*.sv*|"); },
                                         [&](Player& p) {
                                             p.choose(file);
                                             m = p.waitMessage();
                                             p.answer(QStringLiteral("OK"));
                                             p.cancelChooser();
                                         });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(m.caption, QStringLiteral("Error"));
        QCOMPARE(m.text, QString::fromStdString(UnusablePathText(file.toStdString(), letter.toStdString())));
        QCOMPARE(chosen, 0);
        QCOMPARE(QByteArray(result), QByteArray("unchanged"));
        QCOMPARE(QByteArray(szDirName), QByteArray("kept"));
    }

    // A game in an accented folder loads through Load, the messages name
    // its path with the right letters, and Save writes that very file.
    void gameInAccentedFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("french") << QString::fromUtf8("T\u00e9l\u00e9chargements");
        QTest::newRow("german") << QString::fromUtf8("Spielst\u00e4nde");
    }
    void gameInAccentedFolder()
    {
        QFETCH(QString, folder);
        mf::World w = mf::Fresh();
        const QString dir = w.dir + '/' + folder;
        QVERIFY(QDir().mkpath(dir));
        const QString game = testenv::writeFile(dir, QStringLiteral("game.sv1"), gen::MakeGame(mf::Game()));
        const QString notGame = testenv::writeFile(dir, QStringLiteral("short.sv2"), {1, 2, 3});
        ChooseGameFile = OpenFileName;
        const std::vector<uint8_t> before = testenv::readFile(game);
        QString fileName;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog("Axis");
            mf::Load(p, game);
            PCOMPARE(p, mf::Shown(p), mf::Boxes(Axis(0)));
            fileName = mf::OnGui(p, [] { return FromPage(szFileName); });
            p.type(IDC_EXPERIENCE, "200");
            // The question names the game as the folder is named.
            p.click(IDC_LOAD);
            const Player::Message asked = p.waitMessage();
            PCHECK(p, asked.text.startsWith(game + "\nhas changes that are not saved."));
            p.answer("No");
            p.click(IDC_SAVE);
            p.sync();
            p.click(IDC_LOAD);
            p.choose(notGame);
            p.expectMessage("Error", "Cannot load " + notGame + ":\n" + FileErrorText(FileError::TooShort));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(fileName, game);
        const std::vector<uint8_t> after = testenv::readFile(game);
        const uint32_t exp = mf::Rec(Axis(0)) + 39;
        QCOMPARE(mf::Hex(mf::Differences(before, after)), QString("%1,%2").arg(exp).arg(exp + 1));
        QCOMPARE(int(after[exp]), 0);
        QCOMPARE(int(after[exp + 1]), 2);
        // The copy kept before the first Save lies beside it.
        QVERIFY(testenv::readFile(game + ".bak") == before);
    }

private:
    static QString FromPage(const char* text)
    {
        return QString::fromStdString(Cp1252ToUtf8(text));
    }
};

QTEST_MAIN(TestPaths)
#include "test_paths.moc"
