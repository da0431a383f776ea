// "nrpn.dat": the table's operations, the file's exact bytes, and files that must be refused.
#include "dialogs/NrpnTable.h"
#include "dialogs/ByteCursor.h"

#include "LittleEndian.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {
// Pads the name with zero bytes to the fixed field of 32. A longer name must not be passed: 32
// minus its size would wrap round to a huge count and the string constructor would throw.
std::string Name32(const std::string& name) {
    return name + std::string(32 - name.size(), '\0');
}

// The length after the 17-byte magic covers the version (2 bytes), the extra bytes and the closing
// 4-byte zero, hence 6 plus the extra size. With no extra bytes the header is 35 bytes long, so
// the definition count starts at offset 35 and the first name at 39.
std::string Header(int version = 100, std::string headerExtra = {}) {
    return "VELOTTA NRPN DATA" + Le32(6 + long(headerExtra.size())) + "NHDR" + Le16(version) +
           headerExtra + Le32(0) + "DATA";
}

// One definition "Synth" with "Cutoff" (MSB 1, LSB 32, 14-bit) in list 0 and an empty list 1.
std::string OneDefinitionFile(int version = 100) {
    // After the count, a definition is its name, the size of its extension, and two lists that
    // each start with their own entry count. An entry is a name, 4 bytes of flags, MSB, LSB and
    // again an extension size. The 7 is the three flags together, and the last zero is the count
    // of the empty list 1.
    return Header(version) + Le32(1) + Name32("Synth") + Le16(0) + Le32(1) + Name32("Cutoff") +
           Le32(7) + char(1) + char(32) + Le16(0) + Le32(0);
}

// Builds in memory what OneDefinitionFile spells out in bytes. The two must be changed together,
// since the golden test compares them.
NrpnTable OneDefinitionTable() {
    NrpnTable table;
    const int d = table.AddDefinition("Synth");
    table.AddEntry(d, 0, NRPN_MSB_GIVEN | NRPN_LSB_GIVEN | NRPN_14BIT, 1, 32, "Cutoff");
    return table;
}

} // namespace

// Checks the writer against bytes put together by hand, so a mistake made alike in writing and
// reading can't hide. An empty table still writes a full header and a count of zero.
TEST(NrpnTableTest, WritesTheGoldenBytes) {
    EXPECT_EQ(OneDefinitionTable().Serialize(), OneDefinitionFile());
    EXPECT_EQ(NrpnTable().Serialize(), Header() + Le32(0));
}

TEST(NrpnTableTest, RoundTripsThroughTheFile) {
    ScratchFolder folder;
    NrpnTable table = OneDefinitionTable();
    // A definition without entries, placed last, shows that two zero counts are read back as two
    // empty lists.
    const int second = table.AddDefinition("Empty lists");
    table.AddEntry(0, 1, NRPN_LSB_GIVEN, 255, 5, "Only LSB");
    ASSERT_TRUE(table.Write(folder.Path() / "nrpn.dat"));

    NrpnTable read;
    ASSERT_EQ(read.Read(folder.Path() / "nrpn.dat"), NrpnReadResult::READ);
    ASSERT_EQ(read.GetNumDefinitions(), 2);
    EXPECT_EQ(read.GetDefinition(second)->name, "Empty lists");
    EXPECT_TRUE(read.GetDefinition(second)->lists[0].empty());
    EXPECT_TRUE(read.GetDefinition(second)->lists[1].empty());
    const NrpnEntry& onlyLsb = read.GetDefinition(0)->lists[1].at(0);
    EXPECT_EQ(onlyLsb.name, "Only LSB");
    EXPECT_EQ(onlyLsb.flags, DWORD(NRPN_LSB_GIVEN));
    // The MSB takes a single byte in the file, so this also shows that 255 doesn't come back as
    // -1.
    EXPECT_EQ(onlyLsb.msb, 255);
    EXPECT_EQ(onlyLsb.lsb, 5);
    // Comparing the bytes covers the fields not looked at one by one above.
    EXPECT_EQ(read.Serialize(), table.Serialize());
}

// The limit holds for definitions and entries alike: 40 and 33 characters both come back as 32,
// while a name of exactly 32 keeps its last character.
TEST(NrpnTableTest, NamesAreCutToThirtyTwoCharacters) {
    const std::string name32(32, 'x');
    NrpnTable table;
    table.AddDefinition(name32);
    table.AddDefinition(std::string(40, 'y'));
    table.AddEntry(1, 0, NRPN_MSB_GIVEN, 3, 255, std::string(33, 'z'));
    NrpnTable read;
    ASSERT_TRUE(read.Parse(table.Serialize()));
    EXPECT_EQ(read.GetDefinition(0)->name, name32);
    EXPECT_EQ(read.GetDefinition(1)->name, std::string(32, 'y'));
    EXPECT_EQ(read.GetDefinition(1)->lists[0].at(0).name, std::string(32, 'z'));
    // A 32-character name fills its field with no terminator.
    EXPECT_EQ(table.Serialize().substr(39, 32), name32);
}

// A refused AddEntry returns -1, since 0 is a good index, and a refused removal returns 0. The
// table holds one definition with one entry, so definition 1, list 2 and entry 1 are each just
// past the end.
TEST(NrpnTableTest, OperationsRefuseBadIndexes) {
    NrpnTable table = OneDefinitionTable();
    EXPECT_EQ(table.AddEntry(1, 0, 0, 0, 0, "x"), -1);
    EXPECT_EQ(table.AddEntry(0, 2, 0, 0, 0, "x"), -1);
    EXPECT_EQ(table.AddEntry(-1, 0, 0, 0, 0, "x"), -1);
    EXPECT_EQ(table.RemoveEntry(0, 0, 1), 0);
    EXPECT_EQ(table.RemoveEntry(0, 3, 0), 0);
    EXPECT_EQ(table.RemoveDefinition(1), 0);
    EXPECT_EQ(table.AddEntry(0, 0, 0, 0, 0, "second"), 1);
    // Removing entry 0 moves "second" down to index 0, so indexes held from before a removal no
    // longer fit.
    EXPECT_EQ(table.RemoveEntry(0, 0, 0), 1);
    EXPECT_EQ(table.GetDefinition(0)->lists[0].at(0).name, "second");
    EXPECT_EQ(table.RemoveDefinition(0), 1);
    EXPECT_EQ(table.GetNumDefinitions(), 0);
}

// An extension has its size in front, and the reader must step over that many bytes. If it didn't,
// the "abc" after the name would be taken for the start of the entry count.
TEST(NrpnTableTest, ReadsLaterVersionsAndSkipsExtensions) {
    // A longer header of version 199, and extension bytes after a name and after an entry.
    const std::string file = Header(199, "later") + Le32(1) + Name32("Ext") + Le16(3) + "abc" +
                             Le32(1) + Name32("P") + Le32(1) + char(9) + char(255) + Le16(2) +
                             "zz" + Le32(0);
    NrpnTable table;
    ASSERT_TRUE(table.Parse(file));
    ASSERT_EQ(table.GetNumDefinitions(), 1);
    EXPECT_EQ(table.GetDefinition(0)->name, "Ext");
    EXPECT_EQ(table.GetDefinition(0)->lists[0].at(0).msb, 9);
}

// A failed Parse must not leave half a result behind. The refused versions 99 and 200 lie just
// outside the range whose ends, 100 and 199, other tests read.
TEST(NrpnTableTest, DamagedFilesLeaveTheTableAsItWas) {
    const std::string good = OneDefinitionFile();
    std::string foreignTag = good;
    // Offset 21 is where the header tag starts, after the 17-byte magic and the 4-byte length.
    foreignTag.replace(21, 4, "XHDR");
    // The count promises over two thousand million definitions with no byte behind it. A reader
    // that set aside memory by the count before looking at the bytes left would ask for many
    // gigabytes.
    std::string hugeCount = Header() + Le32(0x7FFFFFFF);
    std::string hugeEntries = Header() + Le32(1) + Name32("D") + Le16(0) + Le32(100000000);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version 200", OneDefinitionFile(200)},
        {"version 99", OneDefinitionFile(99)},
        {"foreign magic", "VELOTTA NRPN DATB" + good.substr(17)},
        {"foreign header tag", foreignTag},
        {"definition count beyond the file", hugeCount},
        {"entry count beyond the file", hugeEntries},
        {"extension beyond the file", Header() + Le32(1) + Name32("D") + Le16(500)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        NrpnTable table = OneDefinitionTable();
        // The extra definition makes two, while the files hold one at most, so a table replaced or
        // cleared by the failed read would show in the count.
        table.AddDefinition("kept");
        EXPECT_FALSE(table.Parse(c.bytes)) << c.what;
        EXPECT_EQ(table.GetNumDefinitions(), 2) << c.what;
    }
    // Every cut of a good file is refused.
    for (std::size_t size = 0; size < good.size(); ++size) {
        NrpnTable table;
        // The longest cut lacks only the last byte of list 1's zero count, so even a missing final
        // zero is an error.
        EXPECT_FALSE(table.Parse(good.substr(0, size))) << size;
        EXPECT_EQ(table.GetNumDefinitions(), 0) << size;
    }
}

// A missing file and a damaged one give different results, and the definitions already in the
// table survive both.
TEST(NrpnTableTest, FilesOnDisk) {
    ScratchFolder folder;
    const auto path = folder.Path() / "nrpn.dat";
    NrpnTable table = OneDefinitionTable();
    EXPECT_EQ(table.Read(path), NrpnReadResult::MISSING);
    EXPECT_EQ(table.GetNumDefinitions(), 1);
    { std::ofstream(path, std::ios::binary) << "not a definition file"; }
    // The stream above is closed at the end of its block, so the text is on disk before Read opens
    // the file.
    EXPECT_EQ(table.Read(path), NrpnReadResult::DAMAGED);
    EXPECT_EQ(table.GetNumDefinitions(), 1);
    // An oversized file is refused without being read.
    std::filesystem::resize_file(path, DIALOG_FILE_LIMIT + 1);
    EXPECT_EQ(table.Read(path), NrpnReadResult::DAMAGED);
    // A save that cannot be made fails and leaves what stands there as it was.
    NrpnTable other;
    other.AddDefinition("other");
    std::filesystem::create_directory(folder.Path() / "a folder");
    EXPECT_FALSE(other.Write(folder.Path() / "a folder"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "a folder"));
    // Write doesn't create the folder it is pointed at.
    EXPECT_FALSE(other.Write(folder.Path() / "missing folder" / "nrpn.dat"));
}
