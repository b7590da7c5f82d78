// SPDX-License-Identifier: MIT
// The mail program as Nudgeon starts it (the built DARIZIZ.EXE, in its own working folder, with
// its own settings and home folder) against a mail server on loopback that the test starts:
// smtp_sink.py, built on aiosmtpd, which keeps each message it accepts together with what
// Python's mail parser reads from it.

#include "platform/IniRegistryStore.h"

#include "tests/support/Fakes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int StartLimitMs = 10000; // the server names its port
constexpr int RunLimitMs = 30000;   // one run of the mail program

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// The mail server on loopback; ended by its process id when the test ends.
class SmtpSink
{
public:
    explicit SmtpSink(const QString& folder) : folder(folder) {}
    ~SmtpSink() { stop(); }

    // Starts the server (on a free port it picks, or on the given one) and waits until it
    // accepts connections. Returns false with the reason in failure.
    bool start(const QStringList& options = {}, int onPort = 0)
    {
        process.setProgram(QStringLiteral(NUDGEON_PYTHON));
        process.setArguments(QStringList{QStringLiteral(NUDGEON_SMTP_SINK), QStringLiteral("--dir"), folder,
                                         QStringLiteral("--port"), QString::number(onPort)} +
                             options);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start();
        if (!process.waitForStarted(StartLimitMs)) {
            failure = QStringLiteral("cannot start %1: %2").arg(process.program(), process.errorString());
            return false;
        }
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (!out.contains('\n') && timer.elapsed() < StartLimitMs &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            out += process.readAllStandardOutput();
        }
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^PORT (\\d+)\\n")).match(QString::fromLatin1(out));
        if (!m.hasMatch()) {
            failure = QStringLiteral("the mail server named no port: %1 %2")
                          .arg(QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError()));
            stop();
            return false;
        }
        port = m.captured(1).toInt();
        while (!accepts(port)) {
            if (timer.elapsed() > StartLimitMs) {
                failure = QStringLiteral("the mail server does not accept connections on port %1").arg(port);
                stop();
                return false;
            }
            QThread::msleep(50);
        }
        return true;
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate(); // SIGTERM to the server's process id
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // The messages received, in the order they came.
    QList<QJsonObject> messages() const
    {
        QList<QJsonObject> list;
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            list.append(QJsonDocument::fromJson(f.readAll()).object());
        }
        return list;
    }

    QByteArray raw(int index) const
    {
        QFile f(QDir(folder).filePath(QStringLiteral("%1.eml").arg(index + 1, 4, 10, QLatin1Char('0'))));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    int port = 0;
    QString failure;

private:
    QString folder;
    QProcess process;
};

QStringList strings(const QJsonValue& v)
{
    QStringList list;
    for (const QJsonValue& x : v.toArray())
        list.append(x.toString());
    return list;
}

QStringList headerNames(const QJsonObject& message)
{
    QStringList names;
    for (const QJsonValue& h : message.value(QStringLiteral("headers")).toArray())
        names.append(h.toArray().at(0).toString());
    return names;
}

const QStringList expectedHeaders{"Date",       "From",         "To",           "Subject",
                                  "Message-ID", "MIME-Version", "Content-Type", "Content-Transfer-Encoding"};

struct MailerRun
{
    int exitCode = -1;
    QString errors; // standard error
};

class SmtpServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        for (const char* d : {"program", "home", "config", "received"})
            ASSERT_TRUE(QDir(work.path()).mkpath(QLatin1String(d)));
    }

    QString path(const QString& relative) const { return work.filePath(relative); }
    QString pgm(const QString& name) const { return work.filePath(QStringLiteral("program/") + name); }

    void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        f.write(bytes);
    }

    void writeConfig(int port, const QString& startTls = QStringLiteral("0"), const QString& user = QString())
    {
        writeServer(QStringLiteral("smtp://127.0.0.1:%1").arg(port), startTls, user);
    }

    void writeServer(const QString& server, const QString& startTls = QStringLiteral("0"),
                     const QString& user = QString())
    {
        IniRegistryStore store(registryPath());
        ASSERT_TRUE(store.deleteKey(mailKey));
        ASSERT_TRUE(store.writeString(mailKey, QStringLiteral("Server"), server));
        ASSERT_TRUE(
            store.writeString(mailKey, QStringLiteral("From"), QStringLiteral("nudgeon@example.net")));
        if (!startTls.isNull()) {
            ASSERT_TRUE(store.writeString(mailKey, QStringLiteral("StartTLS"), startTls));
        }
        if (!user.isNull()) {
            ASSERT_TRUE(store.writeString(mailKey, QStringLiteral("User"), user));
        }
    }

    QString registryPath() const { return path(QStringLiteral("config/Nudgeon/registry.ini")); }

    // Runs the mail program in the program folder with the arguments Nudgeon's launcher makes of
    // the parameter text, or with the given arguments as they are.
    MailerRun runMailer(const QStringList& arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        for (const char* proxy :
             {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
            env.remove(QLatin1String(proxy));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(path(QStringLiteral("program")));
        p.start(QStringLiteral(NUDGEON_MAILER), arguments);
        MailerRun run;
        if (!p.waitForStarted(5000)) {
            ADD_FAILURE() << "cannot start the mail program: " << p.errorString().toStdString();
            return run;
        }
        if (!p.waitForFinished(RunLimitMs)) {
            ADD_FAILURE() << "the mail program still runs after " << RunLimitMs << " ms";
            p.kill();
            p.waitForFinished(5000);
            return run;
        }
        run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.errors = QString::fromUtf8(p.readAllStandardError());
        return run;
    }

    MailerRun runWithText(const QString& parameterText)
    {
        return runMailer(QProcess::splitCommand(parameterText));
    }

    QStringList logLines() const
    {
        QFile f(pgm(QStringLiteral("mail.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& l : lines)
            l = l.section(QLatin1Char(' '), 1);
        return lines;
    }

    QStringList outbox() const
    {
        return QDir(pgm(QStringLiteral("outbox")))
            .entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }

    // The standard error holds exactly one line.
    static void expectOneLine(const MailerRun& run)
    {
        EXPECT_TRUE(run.errors.endsWith(QLatin1Char('\n'))) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count(QLatin1Char('\n')), 1) << run.errors.toStdString();
    }

    QTemporaryDir work;
    const QString mailKey = QStringLiteral("Software/Nudgeon/Mail");
};

} // namespace

TEST_F(SmtpServerTest, ANoteOfSeveralLinesGoesToSeveralAddresses)
{
    SmtpSink sink(path(QStringLiteral("received")));
    ASSERT_TRUE(sink.start()) << sink.failure.toStdString();
    writeConfig(sink.port);
    const QString longLine = QString(QStringLiteral("long line ")).repeated(150);
    const QStringList lines{"Team meeting at 10",
                            "Room 4.2, bring the slides",
                            ".",
                            "..starts with dots",
                            longLine,
                            "blanks at the end   ",
                            "",
                            "last line = done"};
    writeFile(pgm(QStringLiteral("1260930.txt")), lines.join(QStringLiteral("\r\n")).toUtf8());

    const QDateTime before = QDateTime::currentDateTime();
    const MailerRun run =
        runWithText(QStringLiteral("ann@example.org; bob@example.org , carl@example.org,1260930.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();

    const QList<QJsonObject> got = sink.messages();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject& m = got[0];
    EXPECT_EQ(m.value(QStringLiteral("mail_from")).toString(), QStringLiteral("nudgeon@example.net"));
    EXPECT_EQ(strings(m.value(QStringLiteral("rcpt_tos"))),
              (QStringList{"ann@example.org", "bob@example.org", "carl@example.org"}));
    EXPECT_EQ(m.value(QStringLiteral("to")).toString(),
              QStringLiteral("ann@example.org, bob@example.org, carl@example.org"));
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Nudgeon: Team meeting at 10"));
    EXPECT_EQ(m.value(QStringLiteral("body")).toString(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_EQ(headerNames(m), expectedHeaders);
    EXPECT_EQ(m.value(QStringLiteral("content_type")).toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(m.value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
    EXPECT_EQ(m.value(QStringLiteral("transfer_encoding")).toString(), QStringLiteral("quoted-printable"));
    EXPECT_TRUE(m.value(QStringLiteral("defects")).toArray().isEmpty())
        << QJsonDocument(m).toJson().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[A-Za-z0-9.]+@example\\.net>$"))
                    .match(m.value(QStringLiteral("message_id")).toString())
                    .hasMatch());
    const QDateTime date = QDateTime::fromString(m.value(QStringLiteral("date")).toString(), Qt::RFC2822Date);
    ASSERT_TRUE(date.isValid()) << m.value(QStringLiteral("date")).toString().toStdString();
    EXPECT_GE(date.toSecsSinceEpoch(), before.toSecsSinceEpoch() - 1);
    EXPECT_LE(date.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch() + 1);
    for (const QByteArray& line : sink.raw(0).split('\n'))
        EXPECT_LE(line.size(), 78);

    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QLatin1String("sent 1260930.txt <"))) << log[0].toStdString();
    EXPECT_TRUE(outbox().isEmpty());
}

TEST_F(SmtpServerTest, NotesInUtf8OrLatin1ArriveIntactWithAnEncodedSubject)
{
    SmtpSink sink(path(QStringLiteral("received")));
    ASSERT_TRUE(sink.start()) << sink.failure.toStdString();
    writeConfig(sink.port);
    const QString utf8 =
        QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln \u2014 \u65e5\u672c\u8a9e \U0001F600\r\n"
                       "Zweite Zeile: Caf\u00e9");
    writeFile(pgm(QStringLiteral("utf8.txt")), utf8.toUtf8());
    writeFile(pgm(QStringLiteral("latin1.txt")), "Caf\xe9 cr\xe8me br\xfbl\xe9"
                                                 "e\r\nSch\xf6n");
    writeFile(pgm(QStringLiteral("long.txt")), QString(80, QChar(0x00c4)).toUtf8());

    for (const char* name : {"utf8.txt", "latin1.txt", "long.txt"}) {
        const MailerRun run = runWithText(QStringLiteral("ann@example.org,") + QLatin1String(name));
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.errors.toStdString();
    }
    const QList<QJsonObject> got = sink.messages();
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].value(QStringLiteral("subject")).toString(),
              QStringLiteral("Nudgeon: Gr\u00fc\u00dfe aus K\u00f6ln \u2014 \u65e5\u672c\u8a9e \U0001F600"));
    EXPECT_EQ(got[0].value(QStringLiteral("body")).toString(),
              QString(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n'));
    EXPECT_EQ(got[1].value(QStringLiteral("subject")).toString(),
              QStringLiteral("Nudgeon: Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e"));
    EXPECT_EQ(got[1].value(QStringLiteral("body")).toString(),
              QStringLiteral("Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e\nSch\u00f6n\n"));
    EXPECT_EQ(got[2].value(QStringLiteral("subject")).toString(),
              QStringLiteral("Nudgeon: ") + QString(60, QChar(0x00c4)) + QStringLiteral("..."));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(got[i].value(QStringLiteral("defects")).toArray().isEmpty()) << i;
        const QByteArray raw = sink.raw(i);
        for (const char c : raw)
            ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "message " << i << " is not 7-bit";
    }
}

TEST_F(SmtpServerTest, HeaderInjectionInTheAddressesOrTheFirstLineAddsNoHeaderOrRecipient)
{
    SmtpSink sink(path(QStringLiteral("received")));
    ASSERT_TRUE(sink.start()) << sink.failure.toStdString();
    writeConfig(sink.port);
    writeFile(pgm(QStringLiteral("inject.txt")),
              QStringLiteral("Meeting\u2028Bcc: eve@example.org\u0085X-Injected: yes\vX-Also: 1\f\x1c"
                             "end\r\n"
                             "Bcc: eve@example.org\r\n\r\nX-Injected: body")
                  .toUtf8());
    // One argument that holds line breaks, as a caller other than Nudgeon could pass it.
    const QString addresses =
        QStringLiteral("ann@example.org\r\nBcc: eve@example.org;"
                       "bob@example.org>\r\nRCPT TO:<eve@example.org>;carl@example.org");
    const MailerRun run = runMailer({addresses + QStringLiteral(",inject.txt")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QList<QJsonObject> got = sink.messages();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject& m = got[0];
    EXPECT_EQ(strings(m.value(QStringLiteral("rcpt_tos"))), QStringList{"carl@example.org"});
    EXPECT_EQ(headerNames(m), expectedHeaders);
    EXPECT_EQ(m.value(QStringLiteral("to")).toString(), QStringLiteral("carl@example.org"));
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(),
              QStringLiteral("Nudgeon: Meeting Bcc: eve@example.org X-Injected: yes X-Also: 1 end"));
    EXPECT_EQ(m.value(QStringLiteral("body")).toString(),
              QStringLiteral("Meeting\u2028Bcc: eve@example.org\u0085X-Injected: yes\vX-Also: 1\f\x1c"
                             "end\n"
                             "Bcc: eve@example.org\n\nX-Injected: body\n"));
    EXPECT_TRUE(m.value(QStringLiteral("defects")).toArray().isEmpty());

    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0],
              QStringLiteral("skipped invalid address \"ann@example.org\\r\\nBcc: eve@example.org\""));
    EXPECT_EQ(log[1],
              QStringLiteral("skipped invalid address \"bob@example.org>\\r\\nRCPT TO:<eve@example.org>\""));
    EXPECT_TRUE(log[2].startsWith(QLatin1String("sent inject.txt")));
}

TEST_F(SmtpServerTest, ARefusedRecipientKeepsTheMessageInTheOutbox)
{
    SmtpSink sink(path(QStringLiteral("received")));
    ASSERT_TRUE(sink.start({QStringLiteral("--refuse"), QStringLiteral("bad@example.org")}))
        << sink.failure.toStdString();
    writeConfig(sink.port);
    writeFile(pgm(QStringLiteral("first.txt")), "First note");
    writeFile(pgm(QStringLiteral("second.txt")), "Second note");

    // One refused recipient: the message goes to nobody rather than to some.
    MailerRun run = runWithText(QStringLiteral("ann@example.org;bad@example.org,first.txt"));
    EXPECT_EQ(run.exitCode, 1);
    expectOneLine(run);
    EXPECT_TRUE(run.errors.contains(QLatin1String("550 5.1.1 <bad@example.org>: Recipient address rejected")))
        << run.errors.toStdString();
    EXPECT_TRUE(sink.messages().isEmpty());
    const QStringList kept = outbox();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("outbox/") + kept[0]));
    QStringList log = logLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QLatin1String("not sent first.txt"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QLatin1String("Recipient address rejected")));

    // The next run tries it again (refused again, it stays) and sends its own note.
    run = runWithText(QStringLiteral("bob@example.org,second.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QList<QJsonObject> got = sink.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(strings(got[0].value(QStringLiteral("rcpt_tos"))), QStringList{"bob@example.org"});
    EXPECT_EQ(got[0].value(QStringLiteral("subject")).toString(), QStringLiteral("Nudgeon: Second note"));
    EXPECT_EQ(outbox(), kept);
    log = logLines();
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[1].startsWith(
        QStringLiteral("not sent outbox/%1 to ann@example.org, bad@example.org").arg(kept[0])))
        << log[1].toStdString();
    EXPECT_TRUE(log[1].endsWith(QLatin1String("it stays")));
    EXPECT_TRUE(log[2].startsWith(QLatin1String("sent second.txt")));
}

TEST_F(SmtpServerTest, WhileTheServerIsDownMessagesWaitAndGoOutOnTheNextRun)
{
    SmtpSink sink(path(QStringLiteral("received")));
    ASSERT_TRUE(sink.start()) << sink.failure.toStdString();
    const int port = sink.port;
    sink.stop();
    ASSERT_FALSE(accepts(port));
    writeConfig(port);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeFile(pgm(QLatin1String(name)), QByteArray("Note ") + name);

    MailerRun run = runWithText(QStringLiteral("ann@example.org,a.txt"));
    EXPECT_EQ(run.exitCode, 1);
    expectOneLine(run);
    EXPECT_TRUE(run.errors.contains(QLatin1String("onnect"))) << run.errors.toStdString();
    EXPECT_EQ(outbox().size(), 1);
    run = runWithText(QStringLiteral("bob@example.org,b.txt"));
    EXPECT_EQ(run.exitCode, 1);
    const QStringList waiting = outbox();
    ASSERT_EQ(waiting.size(), 2);
    QStringList log = logLines();
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].startsWith(QLatin1String("not sent a.txt")));
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("not sent outbox/%1").arg(waiting[0])));
    EXPECT_TRUE(log[2].startsWith(QLatin1String("not sent b.txt")));
    EXPECT_TRUE(log[2].contains(QLatin1String("not tried")));

    // The server is back on its port: the waiting ones go first, oldest first.
    ASSERT_TRUE(sink.start({}, port)) << sink.failure.toStdString();
    run = runWithText(QStringLiteral("carl@example.org,c.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QList<QJsonObject> got = sink.messages();
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].value(QStringLiteral("subject")).toString(), QStringLiteral("Nudgeon: Note a.txt"));
    EXPECT_EQ(strings(got[0].value(QStringLiteral("rcpt_tos"))), QStringList{"ann@example.org"});
    EXPECT_EQ(got[1].value(QStringLiteral("subject")).toString(), QStringLiteral("Nudgeon: Note b.txt"));
    EXPECT_EQ(strings(got[1].value(QStringLiteral("rcpt_tos"))), QStringList{"bob@example.org"});
    EXPECT_EQ(got[2].value(QStringLiteral("subject")).toString(), QStringLiteral("Nudgeon: Note c.txt"));
    EXPECT_TRUE(outbox().isEmpty());
    log = logLines();
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log[3], QStringLiteral("sent outbox/%1 to ann@example.org").arg(waiting[0]));
    EXPECT_EQ(log[4], QStringLiteral("sent outbox/%1 to bob@example.org").arg(waiting[1]));
    EXPECT_TRUE(log[5].startsWith(QLatin1String("sent c.txt")));
}

TEST_F(SmtpServerTest, WithStartTlsOnNothingGoesOutOverAPlainConnection)
{
    SmtpSink sink(path(QStringLiteral("received")));
    ASSERT_TRUE(sink.start()) << sink.failure.toStdString();
    writeConfig(sink.port, QString()); // StartTLS not set: on
    writeFile(pgm(QStringLiteral("secret.txt")), "Not for plain connections");
    const MailerRun run = runWithText(QStringLiteral("ann@example.org,secret.txt"));
    EXPECT_EQ(run.exitCode, 1);
    expectOneLine(run);
    EXPECT_TRUE(run.errors.contains(QLatin1String("STARTTLS"), Qt::CaseInsensitive))
        << run.errors.toStdString();
    EXPECT_TRUE(sink.messages().isEmpty());
    EXPECT_EQ(outbox().size(), 1);
}

TEST_F(SmtpServerTest, TheLoginsPasswordComesFromNetrc)
{
    SmtpSink sink(path(QStringLiteral("received")));
    ASSERT_TRUE(sink.start({QStringLiteral("--auth"), QStringLiteral("ann@example.org:s3cret pass")}))
        << sink.failure.toStdString();
    // A login that is itself an address, as many servers have it.
    writeConfig(sink.port, QStringLiteral("0"), QStringLiteral("ann@example.org"));
    writeFile(pgm(QStringLiteral("n.txt")), "Login note");

    // No password anywhere: the login fails and the message waits.
    MailerRun run = runWithText(QStringLiteral("bob@example.org,n.txt"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QLatin1String("535"))) << run.errors.toStdString();
    // A wrong one in ~/.netrc, and the right one for another login only.
    writeFile(path(QStringLiteral("home/.netrc")), "machine 127.0.0.1 login ann@example.org password wrong\n"
                                                   "machine 127.0.0.1 login bob password \"s3cret pass\"\n");
    run = runWithText(QStringLiteral("bob@example.org,n.txt"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QLatin1String("535"))) << run.errors.toStdString();
    EXPECT_TRUE(sink.messages().isEmpty());
    EXPECT_EQ(outbox().size(), 2);

    writeFile(path(QStringLiteral("home/.netrc")),
              "machine other.example.org login ann@example.org password other\n"
              "machine 127.0.0.1 login bob password wrong\n"
              "machine 127.0.0.1 login ann@example.org password \"s3cret pass\"\n");
    run = runWithText(QStringLiteral("bob@example.org,n.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QList<QJsonObject> got = sink.messages();
    ASSERT_EQ(got.size(), 3);
    for (const QJsonObject& m : got)
        EXPECT_TRUE(m.value(QStringLiteral("authenticated")).toBool());
    EXPECT_TRUE(outbox().isEmpty());
    QFile log(pgm(QStringLiteral("mail.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_FALSE(text.contains("s3cret")) << text.toStdString();
    EXPECT_FALSE(text.contains("wrong")) << text.toStdString();
}

TEST_F(SmtpServerTest, MissingSettingsOrUnusableParametersAreRefusedWithOneLine)
{
    writeFile(pgm(QStringLiteral("n.txt")), "A note");
    MailerRun run = runWithText(QStringLiteral("ann@example.org,n.txt"));
    EXPECT_EQ(run.exitCode, 3);
    expectOneLine(run);
    EXPECT_TRUE(run.errors.contains(path(QStringLiteral("config/Nudgeon/registry.ini"))))
        << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QLatin1String("Server")));

    // A login and password in the address are refused without being written anywhere.
    writeServer(QStringLiteral("smtp://kim7:S3cret@127.0.0.1"));
    run = runWithText(QStringLiteral("ann@example.org,n.txt"));
    EXPECT_EQ(run.exitCode, 3);
    expectOneLine(run);
    QFile mailLog(pgm(QStringLiteral("mail.log")));
    ASSERT_TRUE(mailLog.open(QIODevice::ReadOnly));
    const QByteArray logged = mailLog.readAll();
    for (const char* secret : {"kim7", "S3cret"}) {
        EXPECT_FALSE(run.errors.contains(QLatin1String(secret))) << run.errors.toStdString();
        EXPECT_FALSE(logged.contains(secret)) << logged.toStdString();
    }

    writeConfig(1);
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"ann@example.org,../n.txt"}, QStringList{"Ann", "Smith,n.txt"},
          QStringList{"ann@example.org,none.txt"}}) {
        run = runMailer(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        expectOneLine(run);
    }
    // Every refusal is logged (all but the one without arguments, which has nothing to log),
    // and so is the skipped address "Ann Smith".
    const QStringList log = logLines();
    ASSERT_EQ(log.size(), 6);
    EXPECT_TRUE(log[0].startsWith(QLatin1String("not sent n.txt: mail settings in ")))
        << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QLatin1String("~/.netrc"))) << log[1].toStdString();
    EXPECT_TRUE(log[2].contains(QLatin1String("not a bare file name"))) << log[2].toStdString();
    EXPECT_EQ(log[3], QStringLiteral("skipped invalid address \"Ann Smith\""));
    EXPECT_TRUE(log[4].contains(QLatin1String("no valid address"))) << log[4].toStdString();
    EXPECT_TRUE(log[5].contains(QLatin1String("cannot read the note file"))) << log[5].toStdString();
    EXPECT_TRUE(outbox().isEmpty());
}

TEST_F(SmtpServerTest, AServerThatStallsAfterDataEndsTheRunWithinTheTimeoutAndTheMessageWaits)
{
    SmtpSink sink(path(QStringLiteral("received")));
    ASSERT_TRUE(sink.start({QStringLiteral("--stall")})) << sink.failure.toStdString();
    constexpr int timeoutSeconds = 2;
    writeConfig(sink.port);
    ASSERT_TRUE(IniRegistryStore(registryPath())
                    .writeString(mailKey, QStringLiteral("Timeout"), QString::number(timeoutSeconds)));
    // A short message and one near the largest note the mail program reads: the server's answer
    // never comes.
    for (const int size : {40, 60 << 10}) {
        QDir(pgm(QStringLiteral("outbox"))).removeRecursively();
        QFile::remove(pgm(QStringLiteral("mail.log")));
        QByteArray note = "Stalled note\r\n";
        for (int i = 0; note.size() < size; ++i)
            note += QByteArray::number(i).rightJustified(70, 'x') + "\r\n";
        writeFile(pgm(QStringLiteral("s.txt")), note);

        QElapsedTimer timer;
        timer.start();
        const MailerRun run = runWithText(QStringLiteral("ann@example.org,s.txt"));
        const qint64 elapsed = timer.elapsed();
        EXPECT_EQ(run.exitCode, 1) << size << ": " << run.errors.toStdString();
        expectOneLine(run);
        EXPECT_GE(elapsed, timeoutSeconds * 1000) << size;
        EXPECT_LT(elapsed, timeoutSeconds * 1000 + 10000) << size;
        const QStringList kept = outbox();
        ASSERT_EQ(kept.size(), 1) << size;
        QFile message(pgm(QStringLiteral("outbox/") + kept[0]));
        ASSERT_TRUE(message.open(QIODevice::ReadOnly));
        EXPECT_TRUE(message.readAll().contains("Subject: Nudgeon: Stalled note")) << size;
        const QStringList log = logLines();
        ASSERT_EQ(log.size(), 1) << size;
        EXPECT_TRUE(log[0].startsWith(QLatin1String("not sent s.txt"))) << log[0].toStdString();
        EXPECT_TRUE(log[0].endsWith(QStringLiteral("kept as outbox/") + kept[0])) << log[0].toStdString();
    }
    EXPECT_TRUE(sink.messages().isEmpty());
}
