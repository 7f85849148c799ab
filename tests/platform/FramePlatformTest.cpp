// The file dialogs' filters and default suffix, and the answers of the mail program and opener.
#include "platform/Display.h"
#include "platform/FileDialogs.h"
#include "platform/Mailer.h"
#include "platform/Shell.h"

#include "tests/common/Doubles.h"
#include "tests/common/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(FileDialogFilters, EachPatternListIsShownOnce)
{
    struct Row {
        const char* filter;
        QStringList expected;
    };
    const Row rows[] = {
        {"Quarno Files (*.qrn)|*.qrn|All files (*.*)|*.*", {"Quarno Files (*.qrn)", "All files (*.*)"}},
        {"Text file (*.txt)|*.txt|Any file (*.*)|*.*", {"Text file (*.txt)", "Any file (*.*)"}},
        {"Text Files|*.txt", {"Text Files (*.txt)"}},
        {"Logs|*.log;*.txt", {"Logs (*.log *.txt)"}},
        // Brackets that show other patterns than the real ones give way to the real ones.
        {"Setups (*.old)|*.qrn", {"Setups (*.qrn)"}},
        {"", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::QtFileFilters(row.filter), row.expected) << row.filter;
}

TEST(FileDialogSuffix, AddedOnlyToANameWithoutAPoint)
{
    struct Row {
        const char* typed;
        const char* suffix;
        const char* expected;
    };
    const Row rows[] = {
        {"/home/u/genset1", "QRN", "/home/u/genset1.QRN"},
        {"/home/u/genset1.qrn", "QRN", "/home/u/genset1.qrn"},
        {"/home/u/gen.set", "QRN", "/home/u/gen.set"},
        {"/home/u.v/genset1", "txt", "/home/u.v/genset1.txt"},
        {"C:\\setups.d\\report", "txt", "C:\\setups.d\\report.txt"},
        {"/home/u/genset1", "", "/home/u/genset1"},
        {"", "QRN", ""},
        {"/home/u/", "QRN", "/home/u/"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::WithDefaultSuffix(row.typed, row.suffix), row.expected) << row.typed;
}

// The real mail program and opener roads with a stand-in helper that ends with a chosen status,
// or stays open as a mail program does until its window is closed.
TEST(DesktopHelpers, TheHelpersExitStatusDecides)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testing_doubles::SteppedTime time;
    time.timerDivisor = 4; // the moment to fail takes half a second
    platform::TimeSource::SetInstance(&time);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit());
    struct Row {
        const char* helper;
        const char* script; // "" = no such helper at all
        bool available, done, staysOpen;
    };
    const Row rows[] = {
        {"xdg-email", "#!/bin/sh\nexit 0\n", true, true, false},
        {"xdg-email", "#!/bin/sh\nexit 3\n", true, false, false},
        {"xdg-email", "#!/bin/sh\nkill -9 $$\n", true, false, false},
        {"xdg-email", "", false, false, false},
        {"xdg-email", "#!/bin/sh\necho $$ > \"$0.pid\"\nexec /bin/sleep 40\n", true, true, true},
        {"xdg-open", "#!/bin/sh\n[ \"$1\" = http://example.org/q2 ]\n", true, true, false},
        {"xdg-open", "#!/bin/sh\nexit 3\n", true, false, false}, // no browser set up, or none opened it
        {"xdg-open", "#!/bin/sh\nkill -9 $$\n", true, false, false},
    };
    platform::MailMessage message{"Quarno Q2 Project", "attached", dir.filePath("a b.QRN"), "a b.QRN"};
    for (const Row& row : rows) {
        const QString program = dir.filePath(row.helper);
        QFile::remove(program);
        if (*row.script) {
            QFile f(program);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(row.script);
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        if (QString(row.helper) == "xdg-open") {
            EXPECT_EQ(platform::Shell::Instance().OpenDocument(" example.org/q2 "), row.done) << row.script;
            continue;
        }
        QLineEdit typed; // a key typed meanwhile is taken at once, not queued for later
        QCoreApplication::postEvent(&typed, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(platform::Mailer::Instance().Available(), row.available) << row.script;
        EXPECT_EQ(platform::Mailer::Instance().Compose(message), row.done) << row.script;
        if (!row.staysOpen)
            continue;
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(typed.text().toStdString(), "a");
        // Left running in a session of its own, it outlives the program.
        QFile pidFile(program + ".pid");
        ASSERT_TRUE(testing_doubles::RunEventsUntil([&] { return pidFile.size() > 0; }) && pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toLong());
        EXPECT_NE(::getsid(pid), ::getsid(0));
        ::kill(pid, SIGKILL);
    }
    qputenv("PATH", oldPath);
    platform::TimeSource::SetInstance(nullptr);
}

} // namespace

namespace {

// A dialog with no folder to start in opens in the user's home folder, not in the folder
// the program runs in; a given folder or file name holds.
TEST(QtFileDialogs, StartInTheGivenFolderElseTheHomeFolder)
{
    QTemporaryDir home, work, given;
    ASSERT_TRUE(home.isValid() && work.isValid() && given.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldWork = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home.path()));
    QDir::setCurrent(work.path());
    struct Row {
        bool save;
        QString folder, fileName, expected; // "": not shown
        bool unwatched = false;
    } rows[] = {{false, "", "", home.path()}, {true, "", "Setup.pdf", home.path()},
                {false, given.path(), "", given.path()}, {true, "", QDir(given.path()).filePath("pump.qrn"), given.path()},
                // Where nobody sees the screen, a dialog would wait for ever.
                {true, given.path(), "", "", true}};
    for (const Row& row : rows) {
        platform::Display::SetUnwatched(row.unwatched);
        QString shownIn;
        // Ends with the row: a dialog that is never shown leaves no look pending for the next one.
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    shownIn = dialog->directory().absolutePath();
                    dialog->reject();
                }
        });
        look.start(0);
        platform::FileDialogRequest request;
        request.initialFolder = row.folder;
        request.fileName = row.fileName;
        platform::FileDialogs& dialogs = platform::FileDialogs::Instance();
        EXPECT_FALSE(row.save ? dialogs.ShowSave(nullptr, request) : dialogs.ShowOpen(nullptr, request));
        platform::Display::SetUnwatched(false);
        EXPECT_EQ(shownIn, row.expected.isEmpty() ? "" : QDir(row.expected).absolutePath()) << row.save << row.fileName.toStdString();
    }
    QDir::setCurrent(oldWork);
    qputenv("HOME", oldHome);
}

// The program's own Qt save dialog, typed into as a user would: the overwrite question and
// the name given back are both about the name with the default suffix. The dialog's own boxes
// show a name that looks like markup as the name.
TEST(QtSaveDialog, AsksAboutAndGivesBackTheNameWithTheSuffix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A typed name is the file the system opens: ".." after the link climbs from its target.
    ASSERT_TRUE(QDir(dir.path()).mkpath("far/real") && QFile::link("far/real", dir.filePath("linkdir")));
    for (const char* name : {"report.txt", "<h1><u>BIG x.QRN", "both.txt", "far/both.txt", "far/only.txt", "~x.QRN"}) {
        QFile existing(dir.filePath(name));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    struct Row {
        const char* typed;
        const char* given; // "": none, the box said the file is not there
        const char* asked; // the box's text begins so ("": no box)
        bool save = true;
        bool keyByKey = false; // else pasted whole
    };
    const Row rows[] = {
        {"report", "report.txt", "report.txt already exists"},
        {"other", "other.txt", ""},
        {"<h1><u>BIG x.QRN", "<h1><u>BIG x.QRN", "<h1><u>BIG x.QRN already exists"},
        {"<h1><u>BIG y.QRN", "", "<h1><u>BIG y.QRN\nFile not found.", false},
        {"linkdir/../report", "far/report.txt", ""},
        {"linkdir/../both.txt", "far/both.txt", "both.txt already exists"},
        {"linkdir/../both.txt", "far/both.txt", "", false},
        {"linkdir/../report.txt", "", "report.txt\nFile not found.", false},
        {"linkdir/../only.txt", "far/only.txt", "", false},
        {"~x.QRN", "~x.QRN", "", false},
        {"~x.QRN", "~x.QRN", "", false, true},
    };
    for (const Row& row : rows) {
        QStringList questions;
        QList<Qt::TextFormat> formats;
        bool typed = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    questions << box->text();
                    formats << box->textFormat();
                    (box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok))->click();
                    return;
                }
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                if (typed) {
                    dialog->reject(); // still open after its box, or its button would not take it
                } else if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                    // Typed into the focused box, as a user types: Qt puts the name of a file its
                    // list selects into the box only while the box has no focus.
                    if (!edit->hasFocus()) {
                        dialog->activateWindow();
                        edit->setFocus();
                        return;
                    }
                    typed = true;
                    if (row.keyByKey)
                        QTest::keyClicks(edit, row.typed, Qt::NoModifier, 100); // the completion answers between keys
                    else
                        edit->setText(row.typed);
                    // A name the system opens can be taken by the button as well.
                    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
                    if (*row.given)
                        EXPECT_TRUE(buttons->button(row.save ? QDialogButtonBox::Save : QDialogButtonBox::Open)->isEnabled());
                    QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
                }
            }
        });
        driver.start(20);
        platform::FileDialogRequest request;
        request.title = "Export Setup as Text";
        request.filter = "Text file (*.txt)|*.txt|Any file (*.*)|*.*";
        request.initialFolder = dir.path();
        request.flags = platform::FileDialogRequest::OverwritePrompt;
        request.defaultSuffix = "txt";
        platform::FileDialogs& dialogs = platform::FileDialogs::Instance();
        const bool chosen = row.save ? dialogs.ShowSave(nullptr, request) : dialogs.ShowOpen(nullptr, request);
        driver.stop();
        EXPECT_EQ(chosen, *row.given != 0) << row.typed;
        if (chosen)
            EXPECT_EQ(request.fileName.toStdString(), dir.filePath(row.given).toStdString()) << row.typed;
        EXPECT_EQ(questions.size(), *row.asked ? 1 : 0) << row.typed;
        if (*row.asked) {
            EXPECT_TRUE(questions.value(0).startsWith(row.asked)) << questions.value(0).toStdString();
            EXPECT_EQ(formats.value(0), Qt::PlainText) << row.typed;
        }
    }
}

} // namespace

namespace {

// A Wayland display counts only when its compositor answers the round trip Qt starts with
// (registry and sync, whose callback says done): fake compositors on a local socket, served
// from a thread of their own while the look waits, one that answers beside one that never does.
TEST(DisplayLook, AWaylandCompositorCountsWhenItAnswersTheRoundTrip)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    enum Compositor { Answers, AnswersInPieces, Mute, Refuses, Nobody };
    struct Row {
        Compositor compositor;
        platform::Display::Kind kind;
        const char* why; // for Absent
    };
    const Row rows[] = {
        {Answers, platform::Display::Kind::Present, ""},
        // A registry event first, the answer cut between two writes.
        {AnswersInPieces, platform::Display::Kind::Present, ""},
        {Mute, platform::Display::Kind::Absent, "WAYLAND_DISPLAY=q2-fake does not answer"},
        {Refuses, platform::Display::Kind::Absent, "WAYLAND_DISPLAY=q2-fake does not answer"},
        {Nobody, platform::Display::Kind::Absent, "WAYLAND_DISPLAY=q2-fake does not answer"},
    };
    struct Environment { // put back as it was, whatever ends the test
        std::map<QByteArray, QByteArray> saved;
        Environment()
        {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE"})
                saved[name] = qgetenv(name);
        }
        ~Environment()
        {
            for (const auto& [name, value] : saved)
                value.isNull() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
        }
    } environment;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "XDG_SESSION_TYPE"})
        qunsetenv(name);
    qputenv("WAYLAND_DISPLAY", "q2-fake");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.compositor));
        const QByteArray path = QFile::encodeName(runtime.filePath("q2-fake"));
        ::unlink(path.constData());
        int listener = -1;
        if (row.compositor != Nobody) {
            listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
            ASSERT_TRUE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener, 4) == 0);
        }
        std::thread compositor([&, listener] {
            if (listener < 0)
                return;
            const int client = ::accept(listener, nullptr, nullptr);
            quint32 request[6] = {}; // get_registry as 2, sync as 3
            std::size_t got = 0;
            while (client >= 0 && got < sizeof request) {
                const ssize_t n = ::recv(client, reinterpret_cast<char*>(request) + got, sizeof request - got, 0);
                if (n <= 0)
                    break;
                got += std::size_t(n);
            }
            const quint32 global[] = {request[2], 24u << 16 | 0u, 1, 4, 0x6d6f63u, 1}; // wl_registry.global "com"
            const quint32 done[] = {request[5], 12u << 16 | 0u, 7};                   // wl_callback.done
            const quint32 error[] = {1, 20u << 16 | 0u, 1, 1, 0};                      // wl_display.error
            if (row.compositor == Answers) {
                ::send(client, done, sizeof done, MSG_NOSIGNAL);
            } else if (row.compositor == AnswersInPieces) {
                QByteArray all = QByteArray(reinterpret_cast<const char*>(global), sizeof global)
                                 + QByteArray(reinterpret_cast<const char*>(done), sizeof done);
                ::send(client, all.constData(), 30, MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ::send(client, all.constData() + 30, std::size_t(all.size() - 30), MSG_NOSIGNAL);
            } else if (row.compositor == Refuses) {
                ::send(client, error, sizeof error, MSG_NOSIGNAL);
            }
            // Mute keeps the line open and says nothing until the look gave up.
            char rest[64];
            while (client >= 0 && ::recv(client, rest, sizeof rest, 0) > 0) {
            }
            if (client >= 0)
                ::close(client);
        });
        QString why, platformName;
        const platform::Display::Kind kind = platform::Display::Find({}, &why, &platformName);
        if (listener >= 0)
            ::shutdown(listener, SHUT_RDWR);
        compositor.join();
        if (listener >= 0)
            ::close(listener);
        if (why.contains("no platform plugin"))
            GTEST_SKIP() << "Qt has no Wayland platform here";
        EXPECT_EQ(kind, row.kind);
        EXPECT_EQ(why.toStdString(), row.why);
        EXPECT_EQ(platformName.toStdString(), row.kind == platform::Display::Kind::Present ? "wayland" : "");
    }
}

} // namespace
