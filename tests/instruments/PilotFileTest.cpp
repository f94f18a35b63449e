/*
 * Feeds pilot texts to a link and checks the fields they set, the messages the user gets, and the
 * file written back from those fields. Each test starts with a fresh link, but several reads
 * within a test go to the same one, so they also show what a new read resets. The messages gather
 * in the recording host over the whole test. The caster flag is looked at through a function
 * outside the link. The last test goes the whole way round: text to link, link to file, file to a
 * second link, whose text must equal that of the first.
 */
#include "instruments/CRecepThreadInfo.h"
#include "settings/ProgramFolders.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// The driver files' caster flag, read as it stands at each look.
struct {
    std::int32_t load() const { return DriverCasterMode(); }
} const CMDmodecaster;

class PilotFileTest : public ::testing::Test {
protected:
    bool Read(const std::string& text) { return link.ReadPilotText(text); }
    // Opened as binary so that the CR LF line ends are compared as they are on disk. A file that
    // cannot be opened gives an empty string.
    std::string Slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared before the link, so the private folders and the host are in place when it is built
    // and still there when it is destroyed.
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    CRecepThreadInfo link;
};

TEST_F(PilotFileTest, LineZeroAloneIsAGnssLink) {
    // The comment line is skipped. With format 10 and neither a protocol nor a command, the text
    // is accepted without a message.
    EXPECT_TRUE(Read("# a comment\n0 10\n"));
    EXPECT_EQ(link.FormatFichier, 10);
    EXPECT_TRUE(link.IsGPS());
    EXPECT_EQ(link.CMDNTRIPCOMShared, 1);
    EXPECT_EQ(link.Command("CMDmesSD"), "");
    EXPECT_TRUE(host.Messages().empty());

    EXPECT_FALSE(Read("53 M\r\n"));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], "Fichier pilote invalide: le protocole n'est pas spécifié");
}

TEST_F(PilotFileTest, ValuesReadAsTheFileGivesThem) {
    struct Case {
        const char* line;
        std::uint16_t protocol;
    } protocols[] = {{"2 5", 2}, {"2 14", 2}, {"2 99", 2}, {"2 1", 2}, {"1 0", 1}, {"2 19", 19}, {"2 x", 2}};
    for (const auto& c : protocols) {
        ASSERT_TRUE(Read(std::string("0 2\n") + c.line + "\n")) << c.line;
        EXPECT_EQ(link.FluxProtocol, c.protocol) << c.line;
    }
    ASSERT_TRUE(Read("0 2\n36 500\n87 500\n53 a b\n3 0\n14 0\n8 7\n37 " + std::string(25, 'P') +
                     "\n12x LIB\n 7 ignored\n999 ignored\n1001 ignored\n56 AUTO\n11 13\n"));
    EXPECT_EQ(link.Port.ReadTimeOut[0], 10);
    EXPECT_EQ(link.Port.ReadTimeOut[1], 0);
    EXPECT_EQ(link.Port.ReadTimeOut[2], 500);
    EXPECT_EQ(link.NtripPort.ReadTimeOut[0], 10);
    EXPECT_EQ(link.NtripPort.ReadTimeOut[2], 150);
    EXPECT_EQ(link.Command("CMDmesSD"), "a b");
    EXPECT_EQ(link.bStartContinu, 1);
    EXPECT_EQ(link.CMDJSONsync, 1);
    EXPECT_EQ(CMDmodecaster.load(), 7);
    // 25 characters were given; the name is cut to 19.
    EXPECT_EQ(link.Port.PortName, std::string(19, 'P'));
    EXPECT_EQ(link.CMDassembly, "LIB");
    EXPECT_EQ(link.AutoInterrogation, 1);
    EXPECT_EQ(link.CMDEofChar, 13);
    ASSERT_TRUE(Read("0 2\n87 20/2/300\n"));
    EXPECT_EQ(link.NtripPort.ReadTimeOut[0], 20);
    EXPECT_EQ(link.NtripPort.ReadTimeOut[1], 2);
    EXPECT_EQ(link.NtripPort.ReadTimeOut[2], 300);
    EXPECT_EQ(CMDmodecaster.load(), 0);
}

TEST_F(PilotFileTest, DamagedLinesAreNamedAndTheRestIsRead) {
    ASSERT_TRUE(Read("0 2\n"
                     "400 3 1 0 0 0 0 0 0.0 0.0 0.0\n"
                     "400 3 1 0 0 0 0 0 0.0 0.0 0.0 0.0175\n"
                     "1000 Radio;CANAL;;*3.0;12;1\n"
                     "1000 Radio;MODE;Mode;[Non!0|Oui!1];1;0\n"
                     "53 MESURE\n"));
    auto messages = host.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("Problème de format à la ligne 400", 0), 0u);
    EXPECT_NE(messages[0].find("ligne 2 du fichier"), std::string::npos);
    EXPECT_EQ(messages[1].rfind("Erreur de format du fichier sta", 0), 0u);
    EXPECT_NE(messages[1].find("ligne 4 du fichier"), std::string::npos);
    ASSERT_EQ(link.Targets.size(), 1u);
    // A target line that ends at its constant leaves editable at 1.
    EXPECT_EQ(link.Targets[0]->editable, 1);
    EXPECT_DOUBLE_EQ(link.Targets[0]->constante, 0.0175);
    ASSERT_EQ(link.LocalVariables.size(), 1u);
    // The value 1 picks the choice written "Oui!1", and its label is what is shown.
    EXPECT_EQ(link.FindLocalVariable("MODE")->shownValue, "Oui");
    EXPECT_EQ(link.Command("CMDmesSD"), "MESURE");
}

TEST_F(PilotFileTest, WrittenFilesReadBackWhole) {
    const std::string original =
        "0 2\n1 1\n3 1\n4 COM3:9600,N,8,1\n5 0x06H\n6 42\n9 1\n10 Station test\n11 3\n12 lib.so\n13 1.850\n"
        "14 1\n15 web\n20 19200\n22 2\n23 2\n24 1\n25 2\n26 1\n29 1\n32 17\n33 19\n34 100\n35 200\n"
        "36 20/5/300\n37 COM4\n38 1\n39 5\n40 1234\n41 3\n42 00:11:22:33:44:55\n43 10.0.0.2\n44 87654321\n"
        "45 6000\n70 0\n71 38400\n87 30/1/200\n88 COM5\n91 AA:BB\n"
        "53 %R1Q,2008#GMAX#:1\n56 AUTO\n60 1.5\n102 POS $LVR$CANAL$\n200 NORMAL\n318 R10 0.1|R12 0.2\n"
        "400 3 1 0 0 0 0 0 0.0 0.0 0.0 0.01754 1 0.0 Mini\n"
        "400 6 2 0 0 0 0 0 0.0 1.0 2.0 0.03456 0 0.1 Rond\n"
        "1000 Radio;CANAL;Canal radio;*3.0;12;1\n1000 Radio;MODE;Mode;[Non!0|Oui!1!RADIO ON];1;0\n";
    ASSERT_TRUE(Read(original));
    link.PilotFileName = "Test.sta";
    ASSERT_TRUE(link.WritePilotFile());
    const std::filesystem::path file = std::filesystem::path(GetPilotePath()) / "Test.sta";
    const std::string written = Slurp(file);
    // Secrets never in clear; lines with no key still there.
    EXPECT_EQ(written.find("1234"), std::string::npos);
    EXPECT_EQ(written.find("87654321"), std::string::npos);
    for (const char* kept : {"\r\n4 COM3:9600,N,8,1\r\n", "\r\n6 42\r\n", "\r\n36 20/5/300\r\n",
                             "\r\n400 3 1 0 0 0 0 0 0.0000 0.0000 0.0000 0.0175 1 0.0000 Mini\r\n",
                             "\r\n400 6 2 0 0 0 0 0 0.0000 1.0000 2.0000 0.0346 0 0.1000 Rond\r\n"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept;

    CRecepThreadInfo back;
    back.PilotFileName = "Test.sta";
    ASSERT_TRUE(back.ReadPilotFile(false));
    // The sealed secrets differ at each write (a fresh nonce); all else is the same.
    auto unsealed = [](std::string text) {
        for (const char* head : {"\r\n40 ", "\r\n44 "}) {
            auto at = text.find(head);
            if (at != std::string::npos) text.erase(at + 5, text.find("\r\n", at + 5) - at - 5);
        }
        return text;
    };
    // The texts are compared and not the numbers: the first link still holds 0.01754 and the
    // second read 0.0175, but both are written alike.
    EXPECT_EQ(unsealed(back.PilotFileText()), unsealed(link.PilotFileText()));
    EXPECT_EQ(back.CMDCOOMPIN, "1234");
    EXPECT_EQ(back.CMDCOOMPUK, "87654321");
    EXPECT_EQ(back.Port.Dcb, link.Port.Dcb);
    EXPECT_EQ(back.NtripPort.Dcb, link.NtripPort.Dcb);
    EXPECT_EQ(back.Port.PortName, "COM4");
    EXPECT_EQ(back.FluxProtocol, 1);
    EXPECT_EQ(back.Line6Value, 42);
    EXPECT_EQ(back.Command("CMDPosiAbsolue"), "POS $LVR$CANAL$");
    EXPECT_DOUBLE_EQ(back.CMDAzOffset, 1.5);
    EXPECT_EQ(back.FindLocalVariable("MODE")->choices[1].command, "RADIO ON");
    EXPECT_TRUE(host.Messages().empty());

    // A write that cannot replace the file leaves it as it was.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    link.CMDlibelle = "changed";
    EXPECT_FALSE(link.WritePilotFile());
    EXPECT_EQ(Slurp(file), written);
    // Without a name there is no file to write, and the call gives false.
    link.PilotFileName.clear();
    EXPECT_FALSE(link.WritePilotFile());
}

} // namespace
