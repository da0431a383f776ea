// The own BMP, PCX and GIF decoders against pictures that ImageMagick and netpbm write: every
// pixel as QImageReader or netpbm reads the same file. Then every cut of each file and
// thousands of damaged copies: each is refused with an error or decodes to a whole picture
// (a cut only when it removed nothing the picture needs), never read or written beyond.

#include "PictureFixtures.h"

#include "decoders/Dib.h"

#include <random>

using namespace picturefixtures;

namespace {

class DecoderCompare : public ::testing::TestWithParam<Case> {
protected:
    ScratchFolder folder;
};

TEST_P(DecoderCompare, EveryPixelAsTheReferenceReadsIt) {
    const Case& c = GetParam();
    ASSERT_TRUE(Make(folder, c)) << "the tool could not make " << c.name;
    const QImage reference = ReadReference(folder, c);
    ASSERT_FALSE(reference.isNull()) << "the reference cannot read " << c.name;
    std::string error;
    const QImage own = ReadOwn(ScratchFolder::ReadBytes(folder.File(c.name)), &error);
    ASSERT_FALSE(own.isNull()) << c.name << ": " << error;
    EXPECT_EQ(own.size(), QSize(37, 23));
    EXPECT_EQ(FirstDifference(own, reference), "") << c.name;
}

TEST_P(DecoderCompare, EveryCutIsRefusedOrLosesNothing) {
    const Case& c = GetParam();
    ASSERT_TRUE(Make(folder, c));
    const Bytes whole = ScratchFolder::ReadBytes(folder.File(c.name));
    const QImage full = ReadOwn(whole);
    ASSERT_FALSE(full.isNull());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        const OwnImageResult result = LoadOwnImage(cut);
        if (result.code != DECODE_OK) {
            EXPECT_FALSE(result.error.empty()) << c.name << " cut to " << size;
            EXPECT_TRUE(result.dib.empty());
            continue;
        }
        EXPECT_EQ(
            FirstDifference(DibToImage(result.dib).convertToFormat(QImage::Format_RGB32), full), "")
            << c.name << " cut to " << size << " decodes to another picture";
    }
}

TEST_P(DecoderCompare, DamagedCopiesAreRefusedOrDecodeWhole) {
    const Case& c = GetParam();
    ASSERT_TRUE(Make(folder, c));
    const Bytes whole = ScratchFolder::ReadBytes(folder.File(c.name));
    std::mt19937 random(std::hash<std::string>()(c.name) & 0xFFFFFFFF);
    static constexpr std::uint8_t kSpecial[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF, 0xC0};
    int decoded = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes damaged = whole;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i) {
            // Headers and tables are where the checks matter: half of the changes land in the
            // first 128 bytes.
            const std::size_t span =
                (random() & 1) ? std::min<std::size_t>(128, damaged.size()) : damaged.size();
            const std::size_t at = random() % span;
            damaged[at] = (random() & 1) ? kSpecial[random() % 8] : std::uint8_t(random());
        }
        const OwnImageResult result = LoadOwnImage(damaged);
        if (result.code == DECODE_OK) {
            ++decoded;
            ASSERT_TRUE(dib::Parse(result.dib).has_value()) << c.name << " round " << round;
            EXPECT_FALSE(DibToImage(result.dib).isNull());
        } else {
            ++refused;
            EXPECT_FALSE(result.error.empty());
        }
    }
    EXPECT_GT(decoded, 0) << "no damaged copy of " << c.name << " decoded at all";
    EXPECT_GT(refused, 0) << "no damaged copy of " << c.name << " was refused";
}

INSTANTIATE_TEST_SUITE_P(Pictures, DecoderCompare, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
