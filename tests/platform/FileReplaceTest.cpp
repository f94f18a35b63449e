/*
 * Checks that files are replaced whole or not at all: one file, a file and its backup, or a site
 * and its drawing as a set. The tests lay down old files in a temporary folder, run the
 * replacement, then compare the contents and often the names left, since a stray temporary or note
 * is a failure too. Failures come from producers that throw, a limit on file size, a folder
 * standing in a file's place, or a child process killed at a chosen step. FinishReplaceSet then
 * plays the next opening, which completes the set or clears its remains.
 */
#include "platform/system/FileReplace.h"

#include "platform/system/FileLock.h"

#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using kst::test::ReadFile;

// Names that begin with a dot are counted, as those of the temporaries do; the entries for the
// folder itself and its parent are not.
std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(FileReplace, BackupReplacesTheOldOneWholeOrNotAtAll) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst", backup = dir / "Rue.sav";
    std::ofstream(site, std::ios::binary) << "nouveau";
    std::ofstream(backup, std::ios::binary) << "ancien";
    platform::KeepBackup(site, backup);
    EXPECT_EQ(ReadFile(backup), "nouveau");
    // The site replaced afterwards leaves the backup as it was.
    platform::ReplaceFileContents(site, "suivant");
    // This holds only if the new contents arrive as a new file under the name. Written in place,
    // they would also show in a backup that is a link to the same file.
    EXPECT_EQ(ReadFile(backup), "nouveau");
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);

    // With no source to keep, the call must fail before it touches the backup already there.
    EXPECT_THROW(platform::KeepBackup(dir / "absent.kst", backup), std::system_error);
    EXPECT_EQ(ReadFile(backup), "nouveau");
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

TEST(FileReplace, ADiskFilledDuringTheBackupCopyKeepsThePreviousBackup) {
    // A file on another file system cannot be linked: the backup is a copy.
    kst::test::TempDir dir;
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    // The error code form answers false where the folder doesn't exist, instead of throwing.
    if (!fs::is_directory(shm, ec) || ::access(shm.c_str(), W_OK) != 0) GTEST_SKIP() << "no /dev/shm";
    // The process id keeps test runs at the same time apart. This file lies outside the temporary
    // folder, so the test removes it itself at the end.
    const fs::path site = shm / ("kst-filereplace-" + std::to_string(::getpid()) + ".kst");
    const std::string big(1 << 20, 'x');
    std::ofstream(site, std::ios::binary) << big;
    const fs::path backup = dir / "Rue.sav";
    std::ofstream(backup, std::ios::binary) << "ancien";

    // The disk is full after 64 KiB.
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the code under test can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. It binds the
    // whole process and is put back before anything else is written.
    limit.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THROW(platform::KeepBackup(site, backup), std::system_error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(ReadFile(backup), "ancien");
    // The one entry is the backup, as the site is in the other folder; a partial copy left behind
    // would make two.
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    platform::KeepBackup(site, backup);
    EXPECT_EQ(ReadFile(backup), big);
    fs::remove(site);
}

// Contents handed over in pieces land whole and in order; a producer that
// fails part way, after bytes were written, leaves the old file and no
// temporary one.
TEST(FileReplace, ProducedContentsAreWrittenAsTheyComeOrNotAtAll) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst";
    std::ofstream(site, std::ios::binary) << "ancien";
    const std::string block(100 * 1024, 'b');
    // Gathers the running total of bytes told after each stretch written.
    std::vector<std::size_t> heard;
    platform::ReplaceFileContents(
        site,
        [&](const platform::ByteSink& write) {
            write("a");
            write(block);
            write("");
            write("c");
        },
        [&](std::size_t written) { heard.push_back(written); });
    EXPECT_EQ(ReadFile(site), "a" + block + "c");
    // The block of 102400 bytes is told in two steps, as a stretch ends after 64 KiB: 1, 65537,
    // 102401, then 102402 with the last byte. The empty piece is not told.
    EXPECT_EQ(heard, (std::vector<std::size_t>{1, 1 + 64 * 1024, 1 + block.size(), 2 + block.size()}));

    EXPECT_THROW(platform::ReplaceFileContents(site,
                                               [&](const platform::ByteSink& write) {
                                                   // Bytes are handed over before the throw, so a
                                                   // temporary may already hold some of them.
                                                   write(block);
                                                   throw std::runtime_error("record refused");
                                               }),
                 std::runtime_error);
    EXPECT_EQ(ReadFile(site), "a" + block + "c");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(FileReplace, ABeginningMadeLastGoesInFrontOfTheRestWhateverItsSize) {
    kst::test::TempDir dir;
    const fs::path file = dir / "plan.dxf";
    const std::string rest = std::string(300 * 1024, 'r') + "fin";
    // The room left, then beginnings that fit it, outgrow it and fall short of it.
    for (const std::string head : {"tete", "tete plus longue", "t", ""}) {
        SCOPED_TRACE(head);
        std::ofstream(file, std::ios::binary) << "ancien";
        // Room for 4 bytes is kept in front. "tete" fills it, the 16 bytes of the next beginning
        // outgrow it, and 1 or 0 bytes leave some over. The file must then hold no gap and lose
        // nothing of the rest. The producer returns the beginning only after the rest has been
        // written.
        platform::ReplaceFileContentsHeadLast(file, 4, [&](const platform::ByteSink& write) {
            write(rest.substr(0, 1000));
            write(rest.substr(1000));
            return head;
        });
        EXPECT_EQ(ReadFile(file), head + rest);
        EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    }

    EXPECT_THROW(platform::ReplaceFileContentsHeadLast(file, 4,
                                                       [&](const platform::ByteSink& write) -> std::string {
                                                           write(rest);
                                                           throw std::runtime_error("record refused");
                                                       }),
                 std::runtime_error);
    // The last round of the loop had an empty beginning, so the old file that must survive is the
    // rest alone.
    EXPECT_EQ(ReadFile(file), rest);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

} // namespace

namespace {

// The names in a folder that are not the given ones: a temporary or a note
// left behind shows here.
std::vector<std::string> LeftOvers(const fs::path& folder, const std::vector<std::string>& expected) {
    std::vector<std::string> extra;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The names come in the order the folder is read, which is not fixed, so a caller that
        // compares the list sorts it first.
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) extra.push_back(name);
    }
    return extra;
}

// The site is at index 0 and the drawing at 1, and the tests count on these numbers in the steps
// and in the failed index. midWrite, when given, runs between the two pieces of the site, while
// its contents are half handed over.
std::vector<platform::FileInSet> NewSet(const fs::path& site, const fs::path& drawing,
                                        std::function<void()> midWrite = {}) {
    return {{site,
             [midWrite](const platform::ByteSink& w) {
                 w("site neuf, premiere moitie;");
                 if (midWrite) midWrite();
                 w("seconde moitie");
             },
             site.parent_path() / "Rue.sav"},
            {drawing, [](const platform::ByteSink& w) { w("dessin neuf"); },
             drawing.parent_path() / "Rue-fdp.bak"}};
}

} // namespace

TEST(FileReplaceSet, AProgramKilledAnywhereLeavesTheOldPairOrTheNewNeverAMix) {
    // Where the child is killed, and which pair the next opening must find.
    struct Case {
        const char* where;
        bool newPair;
    };
    // The note is the turning point: killed before it is written, the program leaves the old pair;
    // from then on the set can be completed, so the new pair is due even when no file has been
    // renamed yet.
    const Case cases[] = {
        {"site", false},          {"drawing", false},       {"after-temporaries", false},
        {"after-note", true},     {"after-rename-0", true}, {"after-rename-1", true},
        {"after-backup-0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        kst::test::TempDir dir;
        const fs::path site = dir / "Rue.kst", drawing = dir / "Rue-fdp.dxf";
        std::ofstream(site, std::ios::binary) << "site ancien";
        std::ofstream(drawing, std::ios::binary) << "dessin ancien";
        std::ofstream(dir / "Rue.sav", std::ios::binary) << "sauvegarde";
        const std::string where = c.where;
        // A real process is killed, so no destructor or handler gets to tidy up, and the parent
        // examines just what a sudden death leaves on the disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto kill = [] { ::kill(::getpid(), SIGKILL); };
            auto set = NewSet(site, drawing, where == "site" ? std::function<void()>(kill) : nullptr);
            // The site comes first in the set, so its contents have been produced by the time this
            // kill cuts the drawing short.
            if (where == "drawing")
                set[1].produce = [kill](const platform::ByteSink& w) {
                    w("dessin ");
                    kill();
                };
            try {
                platform::ReplaceFileSet(set, [&](platform::ReplaceStep step, std::size_t i) {
                    using S = platform::ReplaceStep;
                    // Index 1 is the last file of the set: both temporaries are written, but no
                    // note speaks of them yet.
                    if ((where == "after-temporaries" && step == S::TemporaryWritten && i == 1) ||
                        (where == "after-note" && step == S::NoteWritten) ||
                        (where == "after-rename-0" && step == S::Renamed && i == 0) ||
                        (where == "after-rename-1" && step == S::Renamed && i == 1) ||
                        (where == "after-backup-0" && step == S::BackupKept && i == 0))
                        kill();
                });
            } catch (...) {
            }
            // Leaving through _exit runs no destructors, so the child can't remove the temporary
            // folder the parent is about to examine. It also means that the chosen step never
            // came, which the check on the signal below reports.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The answer tells whether the new set was put in place: true from the note onwards, false
        // when only remains were cleared away.
        EXPECT_EQ(platform::FinishReplaceSet(site, {drawing, dir / "Rue.sav", dir / "Rue-fdp.bak"}),
                  c.newPair);
        EXPECT_EQ(ReadFile(site), c.newPair ? "site neuf, premiere moitie;seconde moitie" : "site ancien");
        EXPECT_EQ(ReadFile(drawing), c.newPair ? "dessin neuf" : "dessin ancien");
        EXPECT_TRUE(LeftOvers(dir.Path(), {"Rue.kst", "Rue-fdp.dxf", "Rue.sav", "Rue-fdp.bak"}).empty())
            << LeftOvers(dir.Path(), {"Rue.kst", "Rue-fdp.dxf", "Rue.sav", "Rue-fdp.bak"}).front();
        // The backups follow the pair: refreshed with the new one, as they
        // were with the old.
        if (c.newPair) {
            // In the cases killed after a rename, the old site no longer stands under its own
            // name, yet its contents must still reach the backup.
            EXPECT_EQ(ReadFile(dir / "Rue.sav"), "site ancien");
            EXPECT_EQ(ReadFile(dir / "Rue-fdp.bak"), "dessin ancien");
        } else {
            EXPECT_EQ(ReadFile(dir / "Rue.sav"), "sauvegarde");
            EXPECT_FALSE(fs::exists(dir / "Rue-fdp.bak"));
        }
    }
}

TEST(FileReplaceSet, AFailedRenameLeavesTheBackupsAsTheyWereUntilTheSetIsCompleted) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst", drawing = dir / "Rue-fdp.dxf";
    std::ofstream(site, std::ios::binary) << "site ancien";
    std::ofstream(drawing, std::ios::binary) << "dessin ancien";
    std::ofstream(dir / "Rue.sav", std::ios::binary) << "sauvegarde";
    // The drawing's name taken by a folder: its rename, the last step, fails.
    auto set = NewSet(site, drawing);
    bool committed = false;
    // 99 is no index of the set, so a value the call never wrote would show.
    std::size_t failed = 99;
    EXPECT_THROW(platform::ReplaceFileSet(
                     set,
                     [&](platform::ReplaceStep step, std::size_t i) {
                         // The site is already in place when the drawing's name turns into a
                         // folder with something in it, and a file can't be renamed over a folder.
                         // The set is thus caught between its two renames.
                         if (step == platform::ReplaceStep::Renamed && i == 0) {
                             fs::remove(drawing);
                             fs::create_directory(drawing);
                             fs::create_directory(drawing / "plein");
                         }
                     },
                     &failed, &committed),
                 std::system_error);
    // The call throws and still reports the set as committed: the note is written, so the next
    // opening goes forward to the new pair, not back.
    EXPECT_TRUE(committed);
    EXPECT_EQ(failed, 1u);
    // Backups are refreshed only after the renames have succeeded, so this one still holds what it
    // held before the call.
    EXPECT_EQ(ReadFile(dir / "Rue.sav"), "sauvegarde");
    fs::remove_all(drawing);
    EXPECT_TRUE(platform::FinishReplaceSet(site, {drawing, dir / "Rue.sav", dir / "Rue-fdp.bak"}));
    EXPECT_EQ(ReadFile(drawing), "dessin neuf");
    EXPECT_EQ(ReadFile(dir / "Rue.sav"), "site ancien");
    // The old drawing was removed from its name during the failed call, and its contents are found
    // for the backup all the same.
    EXPECT_EQ(ReadFile(dir / "Rue-fdp.bak"), "dessin ancien");
    EXPECT_TRUE(LeftOvers(dir.Path(), {"Rue.kst", "Rue-fdp.dxf", "Rue.sav", "Rue-fdp.bak"}).empty());
}

TEST(FileReplace, OnlyTheTemporariesOfAProgramThatIsGoneAreRemoved) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst";
    std::ofstream(site, std::ios::binary) << "site";
    // A child that ends at once and has been waited for gives a process id that no longer belongs
    // to a running program.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const pid_t running = ::getppid(); // whoever started the tests is still there
    // A temporary is named after its file, with a leading dot, then the writer's process id, then
    // six characters. The id may be missing, as in the last name of the list below.
    const std::string ofRunning = ".Rue.kst." + std::to_string(running) + ".Ab12Cd";
    for (const std::string& name :
         {ofRunning, ".Rue.kst." + std::to_string(gone) + ".Xy34Zw",
          ".Rue.kst." + std::to_string(::getpid()) + ".Mn56Op", std::string(".Rue.kst.Qr78St")})
        std::ofstream(dir / name, std::ios::binary) << "moitié";
    std::ofstream(dir / ".Autre.kst.Qr78St", std::ios::binary) << "autre";
    // The site's lock is no temporary.
    const std::string lock = platform::FileLock::LockFileOf(site).filename().string();
    std::ofstream(dir / lock, std::ios::binary) << "marie\nposte\n1\n";
    platform::RemoveStrayTemporaries(site);
    std::vector<std::string> left = LeftOvers(dir.Path(), {"Rue.kst", lock});
    std::sort(left.begin(), left.end());
    // What goes are the temporaries of the ended child, of this process itself and the one without
    // an id. The running program may still be writing its own, and the other belongs to a
    // different file.
    EXPECT_EQ(left, (std::vector<std::string>{".Autre.kst.Qr78St", ofRunning}));
    EXPECT_TRUE(fs::exists(dir / lock));
}

TEST(FileReplaceSet, AFailureBeforeTheNoteLeavesEveryOldFileAndNoTemporary) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst", drawing = dir / "Rue-fdp.dxf";
    std::ofstream(site, std::ios::binary) << "site ancien";
    std::ofstream(drawing, std::ios::binary) << "dessin ancien";
    std::ofstream(dir / "Rue.sav", std::ios::binary) << "sauvegarde";
    auto set = NewSet(site, drawing);
    // The site has been produced in full when the drawing fails, so its finished temporary has to
    // be removed as well.
    set[1].produce = [](const platform::ByteSink& w) {
        w("dessin ");
        throw std::runtime_error("coordonnée non finie");
    };
    std::size_t failed = 99;
    EXPECT_THROW(platform::ReplaceFileSet(set, {}, &failed), std::runtime_error);
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(ReadFile(site), "site ancien");
    EXPECT_EQ(ReadFile(drawing), "dessin ancien");
    EXPECT_EQ(ReadFile(dir / "Rue.sav"), "sauvegarde");
    EXPECT_TRUE(LeftOvers(dir.Path(), {"Rue.kst", "Rue-fdp.dxf", "Rue.sav"}).empty());

    // Whole, the set replaces both and keeps the old ones as backups.
    platform::ReplaceFileSet(NewSet(site, drawing));
    EXPECT_EQ(ReadFile(drawing), "dessin neuf");
    // The failed attempt left no backup of the drawing; this one comes from the complete run.
    EXPECT_EQ(ReadFile(dir / "Rue-fdp.bak"), "dessin ancien");
    EXPECT_TRUE(LeftOvers(dir.Path(), {"Rue.kst", "Rue-fdp.dxf", "Rue.sav", "Rue-fdp.bak"}).empty());
}

TEST(FileReplaceSet, ANoteRenamesOnlyATemporaryOfTheFileItNamesBesideIt) {
    const std::string ok =
        "/d/.Rue.kst.Ab12Cd\t/d/Rue.kst\n/d/.Rue-fdp.dxf.4242.x9Y8z7\t/d/Rue-fdp.dxf\nfin\n";
    // Each line gives a temporary, a tab and the name it takes, and "fin" closes the note. Both
    // forms of temporary name are accepted, with a process id and without.
    EXPECT_EQ(platform::ParseReplaceNote(ok).size(), 2u);
    const char* refused[] = {
        "",
        "/d/.Rue.kst.Ab12Cd\t/d/Rue.kst\n",                  // no end: the note was cut
        "/d/.Rue.kst.Ab12Cd\t/d/Rue.kst\nfin\nfin\n",        // something after the end
        "/e/.Rue.kst.Ab12Cd\t/d/Rue.kst\nfin\n",             // another folder
        "/d/.Autre.kst.Ab12Cd\t/d/Rue.kst\nfin\n",           // another file's temporary
        "/d/.Rue.kst.Ab-2Cd\t/d/Rue.kst\nfin\n",             // not a temporary's name
        "/d/.Rue.kst.42x.Ab12Cd\t/d/Rue.kst\nfin\n",         // not a process id
        "/d/.Rue.kst.Ab12Cd /d/Rue.kst\nfin\n",              // no tab
        "/d/../.Rue.kst.Ab12Cd\t/d/../Rue.kst\n/d/x\tfin\n", // damaged line
        "fin\n",                                             // nothing to rename
    };
    // One bad line refuses the whole note: the result is empty, not the pairs that could still be
    // read, so a damaged note renames nothing.
    for (const char* note : refused)
        EXPECT_TRUE(platform::ParseReplaceNote(note).empty()) << note;
}

// A file of many megabytes is written by a thread of its own while it is
// made: it lands whole and in order whatever the sizes of its pieces, told
// as it goes; a disk that fills part way, while the thread writes, fails the
// caller with the system's reason and leaves the old file and no temporary.
TEST(FileReplace, ALargeFileIsWrittenWhileItIsMadeWholeOrNotAtAll) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Grand.kst";
    std::ofstream(site, std::ios::binary) << "ancien";
    std::string whole;
    // Counting upwards makes the contents differ from place to place, so a stretch lost, repeated
    // or out of order shows in the comparison.
    for (int i = 0; whole.size() < (std::size_t{6} << 20); ++i)
        whole += std::to_string(i) + ';';
    // The producer keeps a reference to the string, which must outlive the call that uses it.
    auto inPieces = [](const std::string& bytes) {
        return [&bytes](const platform::ByteSink& write) {
            // A byte, less than a stretch, several stretches at once, a few bytes, the rest.
            std::size_t at = 0;
            for (const std::size_t size :
                 {std::size_t{1}, std::size_t{100000}, std::size_t{3} << 20, std::size_t{7}}) {
                write(std::string_view(bytes).substr(at, size));
                // Held to the size, since substr throws when it starts beyond the end. With 100005
                // bytes, the pieces are 1, 100000 and the 4 that remain, then two empty ones.
                at = std::min(at + size, bytes.size());
            }
            write(std::string_view(bytes).substr(at));
        };
    };
    std::vector<std::size_t> heard;
    platform::ReplaceFileContents(site, inPieces(whole), [&](std::size_t n) { heard.push_back(n); });
    EXPECT_EQ(ReadFile(site), whole);
    ASSERT_FALSE(heard.empty());
    // Sorted allows the same total twice; what matters is that it never goes back and ends on the
    // full size.
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(heard.back(), whole.size());
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);

    // A disk full part way: in the last piece of a file written at its end,
    // and past the first stretches of one the thread writes.
    struct Full {
        std::size_t size, room;
    };
    // The first file has 100005 bytes for a room of 65536; the second has over 6 MiB for a room of
    // 2 MiB.
    for (const Full full : {Full{100000, 64 * 1024}, Full{whole.size(), std::size_t{2} << 20}}) {
        SCOPED_TRACE(full.size);
        // The new contents differ from the old at the first byte, so even a short stretch written
        // over the old file would be seen.
        const std::string next = "neuf;" + whole.substr(0, full.size);
        struct rlimit saved;
        ::getrlimit(RLIMIT_FSIZE, &saved);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved;
        limit.rlim_cur = full.room;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Stays 0 if nothing is thrown, which fails the check below.
        int error = 0;
        try {
            platform::ReplaceFileContents(site, inPieces(next));
        } catch (const std::system_error& e) {
            error = e.code().value();
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        // EFBIG is the system's own answer to a write past the limit. It must reach the caller
        // unchanged even when another thread did the writing.
        EXPECT_EQ(error, EFBIG);
        EXPECT_EQ(ReadFile(site), whole);
        EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    }
}

// A set of one file with no backup is replaced by its rename alone: no note
// is left, nor a temporary when the rename fails.
TEST(FileReplaceSet, OneFileWithoutBackupIsReplacedByItsRenameAlone) {
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue.kst";
    std::ofstream(site, std::ios::binary) << "site ancien";
    // The empty last field means that no backup is kept for this file.
    std::vector<platform::FileInSet> set{{site, [](const platform::ByteSink& w) { w("site neuf"); }, {}}};
    bool committed = false;
    platform::ReplaceFileSet(set, {}, nullptr, &committed);
    EXPECT_TRUE(committed);
    EXPECT_EQ(ReadFile(site), "site neuf");
    EXPECT_TRUE(LeftOvers(dir.Path(), {"Rue.kst"}).empty()) << LeftOvers(dir.Path(), {"Rue.kst"}).front();

    // The name taken by a folder that holds a file: the rename fails.
    const fs::path taken = dir / "Pris.kst";
    fs::create_directories(taken);
    std::ofstream(taken / "dedans", std::ios::binary) << "x";
    set[0].file = taken;
    std::size_t failed = 99;
    EXPECT_THROW(platform::ReplaceFileSet(set, {}, &failed, &committed), std::system_error);
    // The variable is still true from the first call, so this shows that a failing call sets it to
    // false itself. Here the rename alone commits the set, and it never happened.
    EXPECT_FALSE(committed);
    EXPECT_EQ(failed, 0u);
    EXPECT_TRUE(fs::is_directory(taken));
    EXPECT_TRUE(LeftOvers(dir.Path(), {"Rue.kst", "Pris.kst"}).empty())
        << LeftOvers(dir.Path(), {"Rue.kst", "Pris.kst"}).front();
}
