// Files dropped on a dialog from the desktop: Qt's drag and drop made into
// the WM_DROPFILES a Windows dialog gets. As on Windows the dialog takes a
// drop anywhere on it, on its controls too, and none while a window of the
// program above it is up.
#include "platform/qt/codepage.h"
#include "platform/pathtext.h"
#include "platform/win.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <cstring>
#include <vector>

struct DropFiles {
    std::vector<QByteArray> files;
    // The message for the first file's path when the code page cannot
    // hold it (then files is empty); told by DropIsUsable.
    QString refusal;
};

namespace {

QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(QDir::toNativeSeparators(QFileInfo(url.toLocalFile()).absoluteFilePath()));
    }
    return files;
}

class DropTaker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        QWidget* dialog = static_cast<QWidget*>(watched)->window();
        const QWidget* modal = QApplication::activeModalWidget();
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty() || (modal && modal != dialog) || !dialog->acceptDrops()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (type == QEvent::Drop)
            take(dialog, files);
        return true;
    }

private:
    // After the drop has ended: the dialog's answer may be a question. A
    // path the code page cannot hold goes to the dialog as well, with its
    // refusal, which the dialog tells as a message box of its own.
    static void take(QWidget* dialog, const QStringList& files)
    {
        auto* taken = new DropFiles;
        // The program takes one game: the others need not fit.
        const QString& file = files.front();
        QByteArray path;
        QString unusable;
        if (ToCp1252Exactly(file, &path, &unusable))
            taken->files.push_back(path);
        else
            taken->refusal = QString::fromStdString(UnusablePathText(file.toStdString(), unusable.toStdString()));
        if (!PostMessage(dialog, WM_DROPFILES, reinterpret_cast<WPARAM>(taken), 0))
            delete taken;
    }
};

void Watch(QWidget* w, QObject* taker, bool accept)
{
    if (accept)
        w->installEventFilter(taker);
    else
        w->removeEventFilter(taker);
}

} // namespace

void DragAcceptFiles(HWND wnd, BOOL accept)
{
    if (!wnd)
        return;
    static DropTaker* taker = new DropTaker(qApp);
    wnd->setAcceptDrops(accept != 0);
    Watch(wnd, taker, accept != 0);
    // An edit box would take the file's name as text.
    for (QWidget* child : wnd->findChildren<QWidget*>())
        Watch(child, taker, accept != 0);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buf, UINT size)
{
    if (!drop)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size())
        return 0;
    const QByteArray& path = drop->files[index];
    if (!buf)
        return static_cast<UINT>(path.size());
    if (size == 0)
        return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(path.size()), size - 1u);
    std::memcpy(buf, path.constData(), n);
    buf[n] = 0;
    return static_cast<UINT>(n);
}

void DragFinish(HDROP drop)
{
    delete drop;
}

bool DropIsUsable(HWND dlg, HDROP drop)
{
    if (!drop || drop->refusal.isEmpty())
        return true;
    const QString text = drop->refusal;
    DragFinish(drop);
    QMessageBox::warning(dlg, QStringLiteral("Error"), text);
    return false;
}
