// The main dialog without the equipment catalogue: after Cancel in
// "Unable to open zevozidi.eqp", Replace, Change and View can do nothing
// for the whole run and are greyed; with the catalogue they are not.
#include <QtTest>

#include "mainfixture.h"
#include "shell/setup.h"

namespace {

const QString kUnableCaption = QStringLiteral("Unable to open zevozidi.eqp");
const int kNeedCatalogue[] = {IDC_REPLACE, IDC_CHANGE, IDC_VIEW};

// "Replace=1 Change=1 View=0": which of the three take clicks.
QString Enabled(Player& p)
{
    QStringList out;
    const char* names[] = {"Replace", "Change", "View"};
    for (int i = 0; i < 3; ++i)
        out << QStringLiteral("%1=%2").arg(QLatin1String(names[i])).arg(p.enabled(kNeedCatalogue[i]) ? 1 : 0);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestWithoutCatalogue : public QObject {
    Q_OBJECT

private slots:
    void greyed_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("expected");
        QTest::newRow("loaded") << false << QStringLiteral("Replace=1 Change=1 View=1");
        QTest::newRow("cancelled") << true << QStringLiteral("Replace=0 Change=0 View=0");
    }
    void greyed()
    {
        QFETCH(bool, cancelled);
        QFETCH(QString, expected);
        const mf::World w = mf::Fresh();
        // As start-up runs them: the Unable dialog's result becomes EQP.
        const QString err = mf::Run([&] {
            if (cancelled)
                EQP = UnableDlg(nullptr);
            TvkEdit(nullptr);
        }, [&](Player& p) {
            if (cancelled) {
                p.waitDialog(kUnableCaption);
                p.click(IDCANCEL);
                p.expectMessage(QStringLiteral("Note"), QStringLiteral("Some features will not work"));
            }
            p.waitDialog(QStringLiteral("Axis"));
            PCOMPARE(p, Enabled(p), expected);
            mf::Load(p, w.game);
            PCOMPARE(p, Enabled(p), expected);
            // The rest of the dialog works either way.
            for (int id : std::initializer_list<int>{IDC_LOAD, IDC_SAVE, IDC_MAX, IDC_MAXALL, IDC_DELETE, IDC_INFO, IDC_OPTIONS, IDC_SIDE, int(IDOK)})
                PCHECK(p, p.enabled(id));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

QTEST_MAIN(TestWithoutCatalogue)
#include "test_withoutcatalogue.moc"
