// The File Open chooser: Qt's own file dialog, so that it looks and behaves
// the same on every desktop and can be driven by keyboard and tests alike.
#include "platform/qt/codepage.h"
#include "platform/pathtext.h"
#include "platform/win.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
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
class Chooser : public QFileDialog {
public:
    explicit Chooser(qsizetype room) : QFileDialog(nullptr), room_(room) {}

protected:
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
    qsizetype room_;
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
    Chooser dlg(static_cast<qsizetype>(ofn->nMaxFile));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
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
