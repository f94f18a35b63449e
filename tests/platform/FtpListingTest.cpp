// The update server's listings as the FTP client reads them: the two forms
// of LIST, MLSD, and what a listing may not slip in.
#include "platform/io/FtpClient.h"
#include "platform/io/FtpsSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace io = platform::io;

namespace {

std::string Names(const std::vector<io::FtpEntry>& entries) {
    std::string out;
    for (const auto& e : entries)
        out += (e.isFile ? "f:" : "d:") + e.name + ":" + std::to_string(e.size) + "|";
    return out;
}

} // namespace

TEST(FtpListingTest, ListingsGiveTheirFilesFoldersAndSizes) {
    struct Case {
        const char* what;
        bool mlsd;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"mlsd", true,
         "type=cdir;perm=el; .\r\ntype=pdir; ..\r\ntype=dir;modify=20261220; Anciennes\r\n"
         "type=file;size=5000;modify=20261220223100; KestraneV1-3-0.exe\r\n"
         "Type=File;Size=12;Perm=r; nom avec blancs.exe\r\n",
         "d:Anciennes:0|f:KestraneV1-3-0.exe:5000|f:nom avec blancs.exe:12|"},
        {"mlsd, last line without its end", true, "type=file;size=7; a.exe\ntype=file;size=8; b.exe",
         "f:a.exe:7|f:b.exe:8|"},
        {"mlsd file without a size, or with a bad one", true,
         "type=file; a.exe\ntype=file;size=12x; b.exe\ntype=file;size=99999999999999999999999; c.exe\n", ""},
        {"unix list", false,
         "total 8\r\n-rw-r--r--   1 ftp      ftp          5000 Dec 20 22:31 KestraneV1-3-0.exe\r\n"
         "drwxr-xr-x   2 ftp      ftp          4096 Jan  1  2026 Documentation\r\n"
         "lrwxrwxrwx   1 ftp      ftp            10 Jan  1  2026 lien -> ailleurs\r\n"
         "-rw-r--r--   1 ftp      ftp            12 Jan  1  2026 deux  blancs.exe\r\n",
         "f:KestraneV1-3-0.exe:5000|d:Documentation:0|f:deux  blancs.exe:12|"},
        {"dos list", false,
         "12-20-26  10:31PM                 5000 KestraneV1-3-0.exe\r\n"
         "12-20-26  10:31PM       <DIR>          Documentation\r\n",
         "f:KestraneV1-3-0.exe:5000|d:Documentation:0|"},
        {"short or odd lines", false,
         "-rw-r--r-- 1 a b\r\n\r\n   \r\nxyz\r\n-rw-r--r-- 1 a b 12 Jan 1 2026\r\n", ""},
    };
    for (const Case& c : cases) {
        const auto entries = c.mlsd ? io::ParseMlsdListing(c.text) : io::ParseListListing(c.text);
        EXPECT_EQ(Names(entries), c.expected) << c.what;
    }
}

TEST(FtpListingTest, OnlyPlainNamesAreKept) {
    const char* refused[] = {"../x.exe", "/etc/passwd", "a/b.exe",  "..\\x.exe", ".", "..",
                             "",         "a\x01.exe",   "a\x7f.exe"};
    for (const char* name : refused) {
        EXPECT_FALSE(io::IsPlainFileName(name)) << name;
        const std::string mlsd = std::string("type=file;size=1; ") + name + "\r\n";
        EXPECT_TRUE(io::ParseMlsdListing(mlsd).empty()) << name;
        const std::string list = std::string("-rw-r--r-- 1 a b 1 Jan 1 2026 ") + name + "\r\n";
        EXPECT_TRUE(io::ParseListListing(list).empty()) << name;
    }
    EXPECT_TRUE(io::IsPlainFileName("KestraneV1-3-0.exe"));
    EXPECT_TRUE(io::IsPlainFileName("..x.exe"));
}

TEST(FtpListingTest, AListingGivesAtMostTenThousandEntries) {
    std::string text;
    for (int i = 0; i < 10005; ++i)
        text += "type=file;size=1; f" + std::to_string(i) + ".exe\r\n";
    const auto entries = io::ParseMlsdListing(text);
    ASSERT_EQ(entries.size(), io::kMaxListingEntries);
    EXPECT_EQ(entries.back().name, "f9999.exe");
}

TEST(FtpListingTest, TlsIsAskedForWheneverAPasswordWouldTravel) {
    struct Case {
        const char* address;
        const char* password;
        bool tls;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"ftp://127.0.0.1:2121/maj/", "", false, "127.0.0.1", 2121},
        {"ftp://serveur.example/", "secret", true, "serveur.example", 21},
        {"FTPS://serveur.example", "", true, "serveur.example", 21},
        {"ftp://[::1]:2100/x", "", false, "::1", 2100},
    };
    for (const Case& c : cases) {
        io::FtpClient client({c.address, "", c.password, ""});
        EXPECT_EQ(client.RequiresTls(), c.tls) << c.address;
        std::string host;
        int port = 0;
        ASSERT_TRUE(client.Server(host, port)) << c.address;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
    // No server, another protocol, credentials inside the address.
    for (const char* bad :
         {"", "http://serveur/", "ftp://", "ftp://moi:secret@serveur/", "ftp://serveur:0/"}) {
        io::FtpClient client({bad, "", "", ""});
        std::string host;
        int port = 0;
        EXPECT_FALSE(client.Server(host, port)) << bad;
        std::vector<io::FtpEntry> entries;
        EXPECT_NE(client.List("Logiciel", entries), io::FtpStatus::kOk) << bad;
    }
}

TEST(FtpListingTest, APassiveAnswerGivesItsPortAndNothingElseIsAPort) {
    struct Case {
        const char* reply;
        int port;
    } cases[] = {
        {"229 Entering extended passive mode (|||47987|).", 47987},
        {"227 Entering passive mode (10,0,0,7,187,115).", 187 * 256 + 115},
        {"227 Entering passive mode (10,0,0,7,300,1).", 0}, // not a byte
        {"227 Entering passive mode (10,0,0,7,1).", 0},     // five numbers
        {"229 Entering extended passive mode (|||99999|).", 0},
        {"229 Entering extended passive mode (|||12a|).", 0},
        {"229 Entering extended passive mode (|||0|).", 0},
        {"200 Type set to: ASCII.", 0}, // the reply curl once took for a passive answer
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::io::PassivePort(c.reply), c.port) << c.reply;
}
