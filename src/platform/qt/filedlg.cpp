// The File Open chooser: Qt's own file dialog, so that it looks and behaves
// the same on every desktop and can be driven by keyboard and tests alike.
#include "platform/qt/codepage.h"
#include "platform/pathtext.h"
#include "platform/win.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTreeView>
#include <algorithm>
#include <cstring>

namespace {

// "Saved Games (*.sv*)" with pattern "*.sv*" is offered as it stands; a
// description without its patterns in brackets gets them appended.
QString QtFilter(const QString& description, const QString& pattern)
{
    QString patterns = pattern;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
        return description;
    return description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

// The program is handed the chosen path in its code page. A path longer
// than the caller's buffer, or with a character the page cannot hold,
// cannot be given back: the chooser says so and stays open, instead of
// closing as if it had been cancelled.
//
// With an owner the chooser is a window of the owner's: transient for it,
// modal to it, and placed as Windows places a dialog over its owner, with
// its corner at the corner of the owner's client area (moved as little as
// it takes to stay on the owner's screen).
class Chooser : public QFileDialog {
public:
    Chooser(qsizetype room, QWidget* owner) : QFileDialog(owner), room_(room)
    {
        // The detail view's columns come sized for a made-up "128.88 GB"
        // and a date in the shortest format, too narrow for what they show
        // ("29....KiB"): they are fitted to their contents whenever rows
        // come or change, as the folder is read.
        setOption(QFileDialog::DontUseNativeDialog);
        view_ = findChild<QTreeView*>(QStringLiteral("treeView"));
        // The names keep at least the room Qt gives them at first.
        if (view_)
            nameRoom_ = view_->header()->sectionSize(0);
        if (view_ && view_->model()) {
            QAbstractItemModel* model = view_->model();
            connect(model, &QAbstractItemModel::rowsInserted, this, [this] { fitLater(); });
            connect(model, &QAbstractItemModel::dataChanged, this, [this] { fitLater(); });
            connect(model, &QAbstractItemModel::layoutChanged, this, [this] { fitLater(); });
            connect(model, &QAbstractItemModel::modelReset, this, [this] { fitLater(); });
        }
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        fitColumns();
        if (QWidget* owner = parentWidget()) {
            // The owner is a top-level dialog: its geometry is its client area.
            const QRect room = ownerScreen()->availableGeometry();
            QPoint corner = owner->mapToGlobal(QPoint(0, 0));
            const QSize frame = frameGeometry().size();
            corner.setX(std::max(room.left(), std::min(corner.x(), room.right() + 1 - frame.width())));
            corner.setY(std::max(room.top(), std::min(corner.y(), room.bottom() + 1 - frame.height())));
            move(corner);
        }
        QFileDialog::showEvent(event);
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo info(files.first());
            const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
            QByteArray chosen;
            QString unusable;
            if (info.isFile() && !ToCp1252Exactly(path, &chosen, &unusable)) {
                QMessageBox::warning(this, QStringLiteral("Error"),
                                     QString::fromStdString(UnusablePathText(path.toStdString(), unusable.toStdString())));
                return;
            }
            if (info.isFile() && chosen.size() + 1 > room_) {
                QMessageBox::warning(this, QStringLiteral("Error"),
                                     QString::fromStdString(TooLongPathText(static_cast<size_t>(room_ - 1))));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QScreen* ownerScreen() const
    {
        QWidget* owner = parentWidget();
        QScreen* screen = owner ? owner->screen() : nullptr;
        return screen ? screen : QGuiApplication::primaryScreen();
    }

    void fitLater()
    {
        if (fitQueued_)
            return;
        fitQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { fitColumns(); }, Qt::QueuedConnection);
    }

    // Every column as wide as its widest shown text and its title. A
    // chooser too narrow for them all grows, up to the width of its screen.
    void fitColumns()
    {
        fitQueued_ = false;
        if (!view_)
            return;
        QHeaderView* header = view_->header();
        int needed = 0;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            int fit = std::max(header->sectionSizeHint(i), static_cast<const QAbstractItemView*>(view_)->sizeHintForColumn(i));
            if (i == 0)
                fit = std::max(fit, nameRoom_);
            if (header->sectionSize(i) != fit)
                header->resizeSection(i, fit);
            needed += fit;
        }
        const int shortBy = needed - view_->viewport()->width();
        if (shortBy <= 0)
            return;
        const QRect room = ownerScreen()->availableGeometry();
        const int frame = frameGeometry().width() - width();
        const int widest = room.width() - frame;
        const int grown = std::min(width() + shortBy, widest);
        if (grown <= width())
            return;
        // Grown to the right, and moved left only as far as the screen asks.
        const int left = std::max(room.left(), std::min(frameGeometry().left(), room.right() + 1 - grown - frame));
        resize(grown, height());
        if (isVisible() && left != frameGeometry().left())
            move(left, frameGeometry().top());
    }

    qsizetype room_;
    QTreeView* view_ = nullptr;
    int nameRoom_ = 0;
    bool fitQueued_ = false;
};

} // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn)
{
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    QStringList filters;
    for (const char* p = ofn->lpstrFilter; p && *p;) {
        const QString description = FromCp1252(p);
        p += std::strlen(p) + 1;
        if (!*p)
            break;
        filters.append(QtFilter(description, FromCp1252(p)));
        p += std::strlen(p) + 1;
    }

    // Qt's file dialog keeps a history of folders in a settings file of its
    // own; the editor keeps nothing outside its settings file, so that file
    // is pointed where nothing can be written.
    static const bool noHistory = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)noHistory;
    Chooser dlg(static_cast<qsizetype>(ofn->nMaxFile), ofn->hwndOwner ? ofn->hwndOwner->window() : nullptr);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setWindowModality(Qt::ApplicationModal);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        const int index = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
        dlg.selectNameFilter(filters.value(index, filters.first()));
    }
    const QString initial = (ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
        ? FromCp1252(ofn->lpstrInitialDir) : QDir::currentPath();
    dlg.setDirectory(QDir(initial).exists() ? initial : QDir::currentPath());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return FALSE;

    QByteArray path;
    if (!ToCp1252Exactly(QDir::toNativeSeparators(QFileInfo(dlg.selectedFiles().first()).absoluteFilePath()), &path) ||
        path.size() + 1 > static_cast<qsizetype>(ofn->nMaxFile))
        return FALSE;
    std::memcpy(ofn->lpstrFile, path.constData(), static_cast<size_t>(path.size()) + 1);
    const int slash = static_cast<int>(path.lastIndexOf('/'));
    ofn->nFileOffset = static_cast<WORD>(slash + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const QByteArray title = path.mid(slash + 1).left(static_cast<int>(ofn->nMaxFileTitle) - 1);
        std::memcpy(ofn->lpstrFileTitle, title.constData(), static_cast<size_t>(title.size()) + 1);
    }
    return TRUE;
}
