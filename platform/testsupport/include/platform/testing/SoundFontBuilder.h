#pragma once
// A tiny SoundFont 2 bank for tests: one preset whose one instrument loops one period of a
// square wave, so it sounds nothing like the General MIDI bank's instruments.

#include <cstdint>
#include <string>

namespace platform::testing {

class SoundFontBuilder {
public:
    // Preset `program` of bank 0; `major` is the "ifil" version (1 gives an old-format bank
    // that the synthesizer must refuse).
    static std::string Square(int program = 0, int major = 2) {
        std::string samples;
        for (int i = 0; i < PERIOD; ++i)
            samples += Le(i < PERIOD / 2 ? 0x4000 : 0xC000, 2);
        samples += std::string(2 * 46, '\0'); // the zero samples every sample must end with

        const std::string info = Chunk("ifil", Le(std::uint32_t(major), 2) + Le(1, 2)) +
                                 Chunk("isng", Text("EMU8000", 8)) +
                                 Chunk("INAM", Text("Square", 8));
        const std::string phdr = Text("Square", 20) + Le(std::uint32_t(program), 2) + Le(0, 2) +
                                 Le(0, 2) + Le(0, 4) + Le(0, 4) + Le(0, 4) + Text("EOP", 20) +
                                 Le(0, 2) + Le(0, 2) + Le(1, 2) + Le(0, 4) + Le(0, 4) + Le(0, 4);
        const std::string bags = Le(0, 2) + Le(0, 2) + Le(1, 2) + Le(0, 2);
        const std::string noMods = std::string(10, '\0');
        const std::string pgen = Le(41, 2) + Le(0, 2) + Le(0, 4); // instrument 0; terminal
        const std::string inst = Text("Square", 20) + Le(0, 2) + Text("EOI", 20) + Le(1, 2);
        const std::string igen = Le(54, 2) + Le(1, 2) + Le(53, 2) + Le(0, 2) + Le(0, 4);
        const std::string shdr = Text("Square", 20) + Le(0, 4) + Le(PERIOD, 4) + Le(0, 4) +
                                 Le(PERIOD, 4) + Le(44100, 4) + Le(69, 1) + Le(0, 1) + Le(0, 2) +
                                 Le(1, 2) + Text("EOS", 46);
        const std::string pdta = Chunk("phdr", phdr) + Chunk("pbag", bags) + Chunk("pmod", noMods) +
                                 Chunk("pgen", pgen) + Chunk("inst", inst) +
                                 Chunk("ibag", Le(0, 2) + Le(0, 2) + Le(2, 2) + Le(0, 2)) +
                                 Chunk("imod", noMods) + Chunk("igen", igen) + Chunk("shdr", shdr);
        return Chunk("RIFF", "sfbk" + List("INFO", info) + List("sdta", Chunk("smpl", samples)) +
                                 List("pdta", pdta));
    }

private:
    static constexpr int PERIOD = 100; // 441 Hz at 44.1 kHz

    static std::string Le(std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += char(value >> (8 * i) & 0xFF);
        return out;
    }
    static std::string Text(const std::string& text, std::size_t width) {
        std::string out = text.substr(0, width);
        out.resize(width, '\0');
        return out;
    }
    static std::string Chunk(const std::string& id, const std::string& body) {
        return id + Le(std::uint32_t(body.size()), 4) + body + std::string(body.size() % 2, '\0');
    }
    static std::string List(const std::string& type, const std::string& body) {
        return Chunk("LIST", type + body);
    }
};

} // namespace platform::testing
