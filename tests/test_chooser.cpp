// The File Open chooser as a window of the dialog that asked for it: owned
// by that dialog (transient for it), with its corner at the corner of the
// dialog's client area, as Windows places a chooser over its owner; and a
// detail view whose columns show every text whole.
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QWindow>
#include <QtTest>

#include "mainfixture.h"
#include "shell/options.h"
#include "shell/setup.h"

namespace {

// Passed to waitDialog below, so each has to match the title of the dialog it stands for.
const QString kNewCaption = QStringLiteral("New Installation or missing \"ini\" file");
const QString kUnableCaption = QStringLiteral("Unable to open zevozidi.eqp");

// Null when no modal window is up and also when the modal window is some other dialog, so callers
// test the result before they use it. It reads widget state, which is why the scripts reach it
// through mf::OnGui.
QFileDialog* Chooser()
{
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

// Where the chooser over dlg belongs: its corner at the corner of the
// dialog's client area, moved only as far as the screen asks.
QPoint ExpectedCorner(QWidget* dlg, QWidget* chooser)
{
    // QRect::right() is the last pixel inside, hence the + 1 below. In a room from 0 to 1919, a
    // chooser 800 wide may start at 1120 at most, so a dialog corner at 1300 gives 1120. The outer
    // max wins when the chooser is larger than the room: it then starts at the left or top edge.
    const QRect room = dlg->screen()->availableGeometry();
    // The origin of the client area, which lies inside the frame and below the title bar;
    // dlg->pos() would give the frame's corner instead.
    QPoint corner = dlg->mapToGlobal(QPoint(0, 0));
    corner.setX(std::max(room.left(), std::min(corner.x(), room.right() + 1 - chooser->frameGeometry().width())));
    corner.setY(std::max(room.top(), std::min(corner.y(), room.bottom() + 1 - chooser->frameGeometry().height())));
    return corner;
}

// What is wrong with the chooser as a window of dlg, empty when nothing.
QString OwnerFaults(QWidget* dlg)
{
    QFileDialog* fd = Chooser();
    if (!fd)
        return QStringLiteral("no chooser is up");
    // Faults are collected instead of stopping at the first, so that one failed run tells about
    // parent, transient owner and position together.
    QStringList faults;
    if (fd->parentWidget() != dlg)
        faults << QStringLiteral("its parent is \"%1\", not the dialog \"%2\"")
                      .arg(fd->parentWidget() ? fd->parentWidget()->windowTitle() : QStringLiteral("none"),
                           dlg->windowTitle());
    // The widget parent and the window's transient parent are separate links, so each has its own
    // check. A missing window handle counts as a fault, too.
    const QWindow* transientFor = fd->windowHandle() ? fd->windowHandle()->transientParent() : nullptr;
    if (!transientFor || transientFor != dlg->windowHandle())
        faults << QStringLiteral("it is not transient for the dialog \"%1\"").arg(dlg->windowTitle());
    // The chooser is measured with its frame, the dialog without: frame corner against client
    // corner.
    const QPoint corner = fd->frameGeometry().topLeft();
    const QPoint expected = ExpectedCorner(dlg, fd);
    if (corner != expected)
        faults << QStringLiteral("its corner is at %1,%2, not at the dialog's %3,%4 (dialog at %5,%6 %7x%8)")
                      .arg(corner.x()).arg(corner.y()).arg(expected.x()).arg(expected.y())
                      .arg(dlg->x()).arg(dlg->y()).arg(dlg->width()).arg(dlg->height());
    // Not implied by the corner check: for a dialog partly off the screen the expected corner is
    // itself moved, and could end up beside the dialog.
    if (!fd->frameGeometry().intersects(dlg->frameGeometry()))
        faults << QStringLiteral("it does not lie over the dialog");
    return faults.join(QStringLiteral("; "));
}

// The rows the chooser's detail view shows, or -1 without one.
int ShownRows()
{
    // "treeView" is the object name Qt's own file dialog gives its detail view. Rows are counted
    // under the root index, the folder being shown; a count without it would be that of the
    // model's top level.
    QFileDialog* fd = Chooser();
    QTreeView* view = fd ? fd->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (!view || !view->model())
        return -1;
    return view->model()->rowCount(view->rootIndex());
}

// Every text of the detail view, titles included, against the width of
// its column: what does not fit is listed ("Size of game1.sv1 "29.3 KiB"
// needs 62, has 51").
QString CutTexts()
{
    QFileDialog* fd = Chooser();
    QTreeView* view = fd ? fd->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    // The view can exist while the dialog shows its plain list. That comes back as a text, so the
    // caller fails instead of passing with nothing measured.
    if (!view || !view->isVisible())
        return QStringLiteral("the chooser shows no detail view");
    QHeaderView* header = view->header();
    QAbstractItemModel* model = view->model();
    // Room beside the text on both sides: a focus margin of 2 gives 2 * (2 + 1) = 6 pixels to add
    // to the bare text width.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    QStringList cut;
    for (int col = 0; col < header->count(); ++col) {
        if (header->isSectionHidden(col))
            continue;
        const QString title = model->headerData(col, Qt::Horizontal).toString();
        const int has = header->sectionSize(col);
        // The right edge in viewport coordinates. A column at 200 that is 80 wide ends at 280; in
        // a view 260 wide its last 20 pixels are out of sight, even if the column itself is wide
        // enough for its texts.
        const int right = header->sectionViewportPosition(col) + has;
        if (right > view->viewport()->width())
            cut << QStringLiteral("column \"%1\" ends at %2, beyond the view's %3")
                       .arg(title).arg(right).arg(view->viewport()->width());
        // The bare text width backs up the header's own size hint: a title passes only if the
        // column holds both.
        const int titleWidth = header->fontMetrics().horizontalAdvance(title);
        if (header->sectionSizeHint(col) > has || titleWidth > has)
            cut << QStringLiteral("title \"%1\" needs %2, has %3").arg(title).arg(header->sectionSizeHint(col)).arg(has);
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, col, view->rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            // Column 0 holds the file name; it serves only to name the row in the message.
            const QString name = model->index(row, 0, view->rootIndex()).data().toString();
            const int textWidth = view->fontMetrics().horizontalAdvance(text) + margin;
            // The larger of the delegate's hint and the measured text decides, so a hint that
            // comes out too small cannot hide a cut text.
            const int needs = std::max(view->sizeHintForIndex(index).width(), textWidth);
            if (needs > has)
                cut << QStringLiteral("%1 of %2 \"%3\" needs %4, has %5").arg(title, name, text).arg(needs).arg(has);
        }
    }
    // Added only when something is cut, because the caller takes an empty result to mean that
    // every text fits.
    if (!cut.isEmpty()) {
        QStringList sizes;
        for (int col = 0; col < header->count(); ++col)
            sizes << QString::number(header->sectionSize(col));
        cut << QStringLiteral("(columns %1 in a view %2 wide, chooser %3 wide)")
                   .arg(sizes.join(QLatin1Char(' '))).arg(view->viewport()->width()).arg(fd->width());
    }
    return cut.join(QStringLiteral("; "));
}

// A folder of the generator's games: the smallest and the largest a game
// can be, the two samples, and a folder.
QString GamesFolder(const QString& world)
{
    const QString dir = world + QStringLiteral("/games");
    // mkpath creates "games" along the way, so it has to come before the files are written. The
    // subfolder counts as a row under either file type.
    QDir().mkpath(dir + QStringLiteral("/campaigns"));
    gen::GameOptions smallest = gen::TypicalGame(3);
    smallest.size = 24005;
    gen::GameOptions largest = gen::TypicalGame(4);
    largest.size = 65535;
    largest.title = "Operation Longest Title Of All";
    gen::GameOptions second = gen::TypicalGame(2);
    second.size = 41000;
    testenv::writeFile(dir, QStringLiteral("game1.sv1"), gen::MakeGame(gen::TypicalGame(1)));
    testenv::writeFile(dir, QStringLiteral("game2.sv2"), gen::MakeGame(second));
    testenv::writeFile(dir, QStringLiteral("smallest.sv3"), gen::MakeGame(smallest));
    // The long file name is there to strain the Name column.
    testenv::writeFile(dir, QStringLiteral("largest campaign game.sv9"), gen::MakeGame(largest));
    // Upper case on disk while the filter says *.eqp: the file is expected to be listed all the
    // same.
    testenv::writeFile(dir, QStringLiteral("ZEVOZIDI.EQP"), gen::MakeEquipment(gen::EqpOptions{}));
    return dir;
}

} // namespace

class TestChooser : public QObject {
    Q_OBJECT

private slots:
    // Each dialog that asks for a file: the chooser is its window.
    void chooserIsTheAskingDialogs_data()
    {
        QTest::addColumn<QString>("asker");
        QTest::newRow("Load in the main dialog") << QStringLiteral("load");
        QTest::newRow("Browse in Options over the main dialog") << QStringLiteral("options");
        QTest::newRow("Browse in New Installation") << QStringLiteral("new");
        QTest::newRow("Browse in Unable to open") << QStringLiteral("unable");
    }
    void chooserIsTheAskingDialogs()
    {
        QFETCH(QString, asker);
        mf::Fresh();
        // The main dialog serves both "load" and "options"; the other two askers replace the
        // program with their own dialog.
        std::function<void()> program = [] { TvkEdit(nullptr); };
        if (asker == QLatin1String("new"))
            program = [] { NewDlg(nullptr); };
        if (asker == QLatin1String("unable"))
            program = [] { UnableDlg(nullptr); };
        // Filled inside the script but checked after the run. A failed check in the middle would
        // leave the script with dialogs still open.
        QString faults;
        const QString err = mf::Run(program, [&](Player& p) {
            if (asker == QLatin1String("load") || asker == QLatin1String("options"))
                p.waitDialog(QStringLiteral("Axis"));
            if (asker == QLatin1String("options")) {
                p.click(IDC_OPTIONS);
                p.waitDialog(QStringLiteral("Options"));
            }
            if (asker == QLatin1String("new"))
                p.waitDialog(kNewCaption);
            if (asker == QLatin1String("unable"))
                p.waitDialog(kUnableCaption);
            // Taken before the click on Browse, since afterwards the active modal window is the
            // chooser itself. For "options" this is the Options dialog, not the main dialog
            // beneath it.
            QWidget* dlg = mf::OnGui(p, [] { return QApplication::activeModalWidget(); });
            const int browse = asker == QLatin1String("load")      ? IDC_LOAD
                               : asker == QLatin1String("options") ? IDC_OPT_BROWSE
                               : asker == QLatin1String("new")     ? IDC_NEW_BROWSE
                                                                   : IDC_UNABLE_BROWSE;
            p.click(browse);
            p.waitChooser();
            p.sync();
            faults = mf::OnGui(p, [&] { return OwnerFaults(dlg); });
            p.cancelChooser();
            if (asker == QLatin1String("options")) {
                p.waitDialog(QStringLiteral("Options"));
                p.click(IDCANCEL);
                p.waitDialog(QStringLiteral("Axis"));
            }
            // Cancelling this dialog brings up a note, which the script has to answer; nothing is
            // left to close after that, hence the return.
            if (asker == QLatin1String("unable")) {
                p.waitDialog(kUnableCaption);
                p.click(IDCANCEL);
                p.expectMessage(QStringLiteral("Note"), QStringLiteral("Some features will not work"));
                return;
            }
            p.click(asker == QLatin1String("new") ? IDCANCEL : IDOK);
        });
        // The script's error comes first: a script that broke off early leaves faults empty, which
        // would look like success.
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // Name, Size, Type and Date of the generator's games and of the
    // equipment file, each as wide as its text, in both file types.
    void detailViewShowsEveryTextWhole_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("rows");
        // Five rows are the four games and the subfolder; the equipment row below expects two, the
        // one .eqp file and the subfolder.
        QTest::newRow("saved games") << QStringLiteral("Saved Games (*.sv*)|*.sv*|") << 5;
        QTest::newRow("equipment file") << QStringLiteral("Rizirev (*.eqp)|*.eqp|") << 2;
    }
    void detailViewShowsEveryTextWhole()
    {
        QFETCH(QString, filter);
        QFETCH(int, rows);
        const QString dir = GamesFolder(mf::Fresh().dir);
        // Set before the editor starts; the row counts expected later are those of this folder.
        std::snprintf(szDirName, sizeof szDirName, "%s", mf::Local(dir).c_str());
        const bool games = filter.startsWith(QLatin1String("Saved"));
        QString cut;
        // No folder has -1 rows, so a script that never got to counting cannot match by chance.
        int shown = -1;
        const QString err = mf::RunEditor([&](Player& p) {
            p.waitDialog(QStringLiteral("Axis"));
            if (games) {
                p.click(IDC_LOAD);
            } else {
                p.click(IDC_OPTIONS);
                p.waitDialog(QStringLiteral("Options"));
                p.click(IDC_OPT_BROWSE);
            }
            p.waitChooser();
            // The filter text is "label|pattern|"; section 0 is the label the chooser should show,
            // such as "Saved Games (*.sv*)".
            PCOMPARE(p, p.chooserSelectedFilter(), filter.section(QLatin1Char('|'), 0, 0));
            // The folder is read on a thread of the chooser's: the rows come
            // when they come.
            for (int i = 0; i < 500 && shown != rows; ++i) {
                // At most 500 rounds with 10 ms of sleep, some five seconds. If the rows never
                // come, the loop ends and the comparison of shown with rows after the run reports
                // the count reached.
                p.sync();
                shown = mf::OnGui(p, [] { return ShownRows(); });
                if (shown != rows)
                    QThread::msleep(10);
            }
            // Widths are read two syncs after the row count is right, not at the moment the last
            // row turns up.
            p.sync();
            p.sync();
            cut = mf::OnGui(p, [] { return CutTexts(); });
            p.cancelChooser();
            if (!games) {
                p.waitDialog(QStringLiteral("Options"));
                p.click(IDCANCEL);
            }
            p.waitDialog(QStringLiteral("Axis"));
            p.click(IDOK);
        });
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(shown, rows);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestChooser)
#include "test_chooser.moc"
