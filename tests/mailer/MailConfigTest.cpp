// SPDX-License-Identifier: MIT
// The mail settings in the program's store.

#include "mailer/MailConfig.h"

#include "platform/IniRegistryStore.h"
#include "tests/support/Fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("Software/Nudgeon/Mail");
const QString storeName = QStringLiteral("/home/ann/.config/Nudgeon/registry.ini");

MemoryStore storeWith(const QString& server, const QString& from, const QString& startTls = QString(),
                      const QString& user = QString())
{
    MemoryStore store;
    if (!server.isNull())
        store.writeString(key, QStringLiteral("Server"), server);
    if (!from.isNull())
        store.writeString(key, QStringLiteral("From"), from);
    if (!startTls.isNull())
        store.writeString(key, QStringLiteral("StartTLS"), startTls);
    if (!user.isNull())
        store.writeString(key, QStringLiteral("User"), user);
    return store;
}

} // namespace

TEST(MailConfig, ReadsTheSettingsWithStartTlsOnByDefault)
{
    const MemoryStore store = storeWith(QStringLiteral("smtp://mail.example.org:587"),
                                        QStringLiteral("ann@example.org"), QString(), QStringLiteral("ann"));
    const MailConfigResult r = readMailConfig(store, storeName);
    ASSERT_TRUE(r.config) << r.error.toStdString();
    EXPECT_EQ(r.config->server, QStringLiteral("smtp://mail.example.org:587"));
    EXPECT_EQ(r.config->from, QStringLiteral("ann@example.org"));
    EXPECT_EQ(r.config->user, QStringLiteral("ann"));
    EXPECT_TRUE(r.config->startTls);

    const MailConfigResult on =
        readMailConfig(storeWith(QStringLiteral("smtp://mail.example.org:25"),
                                 QStringLiteral("ann@example.org"), QStringLiteral("1")),
                       storeName);
    ASSERT_TRUE(on.config);
    EXPECT_TRUE(on.config->startTls);
    EXPECT_TRUE(on.config->user.isEmpty());
}

TEST(MailConfig, StartTlsMayBeOffOnlyForAServerOnThisMachine)
{
    for (const char* server : {"smtp://127.0.0.1:2525", "smtp://127.5.6.7:25", "smtp://localhost:25",
                               "smtp://LOCALHOST:25", "smtp://[::1]:2525"}) {
        const MailConfigResult r = readMailConfig(
            storeWith(QString::fromLatin1(server), QStringLiteral("a@b.org"), QStringLiteral("0")),
            storeName);
        ASSERT_TRUE(r.config) << server << ": " << r.error.toStdString();
        EXPECT_FALSE(r.config->startTls) << server;
    }
    for (const char* server :
         {"smtp://mail.example.org:25", "smtp://10.0.0.1:25", "smtp://128.0.0.1:25",
          "smtp://127.example.org:25", "smtp://[::2]:25", "smtp://localhost.example.org:25"}) {
        const MailConfigResult r = readMailConfig(
            storeWith(QString::fromLatin1(server), QStringLiteral("a@b.org"), QStringLiteral("0")),
            storeName);
        EXPECT_FALSE(r.config) << server;
        EXPECT_TRUE(r.error.contains(QLatin1String("StartTLS"))) << r.error.toStdString();
    }
    // smtps:// is TLS from the start, whatever StartTLS says.
    EXPECT_TRUE(readMailConfig(storeWith(QStringLiteral("smtps://mail.example.org:465"),
                                         QStringLiteral("a@b.org"), QStringLiteral("0")),
                               storeName)
                    .config);
}

TEST(MailConfig, MissingOrWrongSettingsAreRefusedWithTheirName)
{
    struct Case
    {
        const char* server;
        const char* from;
        const char* startTls;
        const char* named;            // what the message must name
        const char* secret = nullptr; // a login or password the message must not show
    };
    const Case cases[] = {
        {nullptr, "a@b.org", nullptr, "Server"},
        {"", "a@b.org", nullptr, "Server"},
        {"http://mail.example.org:587", "a@b.org", nullptr, "Server"},
        {"mail.example.org:587", "a@b.org", nullptr, "Server"},
        {"smtp://:587", "a@b.org", nullptr, "Server"},
        {"smtp://mail.example.org", "a@b.org", nullptr, "port"},
        {"smtp://kim7:S3cret@mail.example.org:587", "a@b.org", nullptr, "netrc", "kim7:S3cret"},
        // Refused for the login before the missing port or host could show the address.
        {"smtp://kim7:S3cret@127.0.0.1", "a@b.org", nullptr, "netrc", "kim7:S3cret"},
        {"smtp://kim7:S3cret@", "a@b.org", nullptr, "netrc", "kim7:S3cret"},
        {"kim7:S3cret@mail.example.org", "a@b.org", nullptr, "netrc", "kim7:S3cret"},
        {"smtp://kim7%40x.org@[::1", "a@b.org", nullptr, "netrc", "kim7"},
        {"smtp://mail.example.org:587?x=1", "a@b.org", nullptr, "Server"},
        {"smtp://mail.example.org:587", nullptr, nullptr, "From"},
        {"smtp://mail.example.org:587", "Ann <a@b.org>", nullptr, "From"},
        {"smtp://mail.example.org:587", "a@b.org\r\nBcc: eve@example.org", nullptr, "From"},
        {"smtp://mail.example.org:587", "a@b.org", "maybe", "StartTLS"},
    };
    for (const Case& c : cases) {
        const MailConfigResult r =
            readMailConfig(storeWith(c.server ? QString::fromLatin1(c.server) : QString(),
                                     c.from ? QString::fromLatin1(c.from) : QString(),
                                     c.startTls ? QString::fromLatin1(c.startTls) : QString()),
                           storeName);
        EXPECT_FALSE(r.config) << c.server << " " << c.from;
        EXPECT_TRUE(r.error.contains(QLatin1String(c.named))) << r.error.toStdString();
        // Where to set it: the file and the key.
        EXPECT_TRUE(r.error.contains(storeName)) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(key)) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QLatin1Char('\n'))) << r.error.toStdString();
        for (const QString& part : QString::fromLatin1(c.secret).split(QLatin1Char(':'), Qt::SkipEmptyParts))
            EXPECT_FALSE(r.error.contains(part)) << r.error.toStdString();
    }
}

TEST(MailConfig, TimeoutIsWholeSecondsWithinAnHour)
{
    for (const char* text : {"1", " 2 ", "3600"}) {
        MemoryStore store =
            storeWith(QStringLiteral("smtp://mail.example.org:587"), QStringLiteral("a@b.org"));
        store.writeString(key, QStringLiteral("Timeout"), QLatin1String(text));
        const MailConfigResult r = readMailConfig(store, storeName);
        ASSERT_TRUE(r.config) << text << ": " << r.error.toStdString();
        EXPECT_EQ(r.config->timeout, QString::fromLatin1(text).trimmed().toInt());
    }
    for (const char* text : {"0", "-5", "3601", "2.5", "ten", "99999999999"}) {
        MemoryStore store =
            storeWith(QStringLiteral("smtp://mail.example.org:587"), QStringLiteral("a@b.org"));
        store.writeString(key, QStringLiteral("Timeout"), QLatin1String(text));
        const MailConfigResult r = readMailConfig(store, storeName);
        EXPECT_FALSE(r.config) << text;
        EXPECT_TRUE(r.error.contains(QStringLiteral("Timeout is \"%1\"").arg(QLatin1String(text))))
            << r.error.toStdString();
    }
}

TEST(MailConfig, StartTlsTakesTheBooleansPeopleAndToolsWrite)
{
    struct Case
    {
        const char* text;
        std::optional<bool> on;
    };
    const Case cases[] = {{"true", true}, {"FALSE", false}, {"Yes", true},  {"no", false},
                          {"ON", true},   {"off", false},   {"1", true},    {" 0 ", false},
                          {"tru", {}},    {"2", {}},        {"yes no", {}}, {"enabled", {}}};
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(readBoolean(text), c.on) << c.text;
        const MailConfigResult r = readMailConfig(
            storeWith(QStringLiteral("smtp://localhost:25"), QStringLiteral("a@b.org"), text), storeName);
        if (c.on) {
            ASSERT_TRUE(r.config) << c.text << ": " << r.error.toStdString();
            EXPECT_EQ(r.config->startTls, *c.on) << c.text;
        } else {
            EXPECT_FALSE(r.config) << c.text;
            // The message says what would have been taken.
            EXPECT_TRUE(r.error.contains(QLatin1String("true/false, yes/no, on/off, 1/0")))
                << r.error.toStdString();
        }
    }
}

TEST(MailConfig, ReadsTheIniFileAsAUserWritesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("registry.ini"));
    // The section as the help page shows it, and the form the program itself writes.
    const QByteArray forms[] = {
        "[Software/Nudgeon/Mail]\nServer=smtp://127.0.0.1:2525\nFrom=ann@example.org\nUser=ann\nStartTLS=0\n",
        "[Software]\nNudgeon\\Mail\\Server=smtp://127.0.0.1:2525\nNudgeon\\Mail\\From=ann@example.org\n"
        "Nudgeon\\Mail\\User=ann\nNudgeon\\Mail\\StartTLS=0\n",
    };
    for (const QByteArray& text : forms) {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        const IniRegistryStore store(ini);
        const MailConfigResult r = readMailConfig(store, ini);
        ASSERT_TRUE(r.config) << r.error.toStdString();
        EXPECT_EQ(r.config->server, QStringLiteral("smtp://127.0.0.1:2525"));
        EXPECT_EQ(r.config->from, QStringLiteral("ann@example.org"));
        EXPECT_EQ(r.config->user, QStringLiteral("ann"));
        EXPECT_FALSE(r.config->startTls);
    }
}
