// The whole program, run as a copy of the test program. Settings, and the
// edits kept beside them, are kept only by a program file named REDAR.EXE:
// a test of the whole program copies itself under that name into a folder
// of its own and starts the copy, which then plays one script as the editor.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <functional>
#include <string>

#include "mainfixture.h"
#include "platform/qt/cmdline.h"
#include "platform/qt/instance.h"

namespace mf {

struct ProgramCopy {
    QString root;  // the catalogue, the game, the files the copy tells by
    QString prog;  // the program's folder and the current one
    QString game;
    QString exe() const { return prog + "/REDAR.EXE"; }
    QString ini() const { return prog + "/redar.ini"; }
};

// A fresh folder: the catalogue ZEVOZIDI.EQP and the game game.sv1 (mf::Game)
// in root, this program copied as prog/REDAR.EXE, and settings beside it
// that name the catalogue, with the default Max entries.
inline ProgramCopy MakeProgramCopy()
{
    testenv::resetProgram();
    ProgramCopy in;
    in.root = testenv::freshDir();
    in.prog = in.root + "/prog";
    QDir().mkpath(in.prog);
    const QString eqp = testenv::writeFile(in.root, "ZEVOZIDI.EQP", gen::MakeEquipment(gen::EqpOptions{}));
    in.game = testenv::writeFile(in.root, "game.sv1", gen::MakeGame(Game()));
    QFile::copy(QCoreApplication::applicationFilePath(), in.exe());
    ClearSettings();
    std::snprintf(szEqpName, sizeof szEqpName, "%s", qPrintable(eqp));
    DefMax();
    SaveIniFor(qPrintable(in.exe()));
    ClearSettings();
    return in;
}

// Inside the copy: the editor run as the program's main() runs it, its
// command line and instance guard included, while script plays it. The
// editor's exit code, or 99 with the script's failure on stderr.
inline int RunAsTheProgram(QApplication& app, int argc, char** argv, const std::function<void(Player&)>& script,
                           int timeoutMs = 60000)
{
    int code = -1;
    const QString err = Player::play([&] {
        const std::string cmdLine = CommandLineOf(argc, argv);
        HINSTANCE prev = StartInstanceGuard();
        code = WINMAIN(&app, prev, cmdLine.c_str(), 1);
    }, [&](Player& p) {
        script(p);
        p.waitClosed();
    }, timeoutMs);
    if (!err.isEmpty()) {
        std::fprintf(stderr, "SCRIPT FAILED: %s\n", qPrintable(err));
        return 99;
    }
    return code;
}

} // namespace mf
