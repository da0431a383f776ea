#include "ControllerNames.h"

#include <array>
#include <string_view>

namespace {

using Names = std::array<const char*, CONTROLLER_COUNT>;

constexpr Names MakeNames() {
    Names names{};
    for (const char*& name : names)
        name = "";
    names[0] = "Bank Select";
    names[1] = "Modulation Wheel (coarse)";
    names[2] = "Breath controller (coarse)";
    names[4] = "Foot Pedal (coarse)";
    names[5] = "Portamento Time (coarse)";
    names[6] = "Data Entry (coarse)";
    names[7] = "Volume (coarse)";
    names[8] = "Balance (coarse)";
    names[10] = "Pan position (coarse)";
    names[11] = "Expression (coarse)";
    names[12] = "Effect Control 1 (coarse)";
    names[13] = "Effect Control 2 (coarse)";
    names[16] = "General Purpose Slider 1";
    names[17] = "General Purpose Slider 2";
    names[18] = "General Purpose Slider 3";
    names[19] = "General Purpose Slider 4";
    names[32] = "Bank Select (fine)";
    names[33] = "Modulation Wheel (fine)";
    names[34] = "Breath controller (fine)";
    names[36] = "Foot Pedal (fine)";
    names[37] = "Portamento Time (fine)";
    names[38] = "Data Entry (fine)";
    names[39] = "Volume (fine)";
    names[40] = "Balance (fine)";
    names[42] = "Pan position (fine)";
    names[43] = "Expression (fine)";
    names[44] = "Effect Control 1 (fine)";
    names[45] = "Effect Control 2 (fine)";
    names[64] = "Hold Pedal (on/off)";
    names[65] = "Portamento (on/off)";
    names[66] = "Sustenuto Pedal (on/off)";
    names[67] = "Soft Pedal (on/off)";
    names[68] = "Legato Pedal (on/off)";
    names[69] = "Hold 2 Pedal (on/off)";
    names[70] = "Sound Variation";
    names[71] = "Sound Timbre";
    names[72] = "Sound Release Time";
    names[73] = "Sound Attack Time";
    names[74] = "Sound Brightness";
    names[75] = "Sound Control 6";
    names[76] = "Sound Control 7";
    names[77] = "Sound Control 8";
    names[78] = "Sound Control 9";
    names[79] = "Sound Control 10";
    names[80] = "General Purpose Button 1 (on/off)";
    names[81] = "General Purpose Button 2 (on/off)";
    names[82] = "General Purpose Button 3 (on/off)";
    names[83] = "General Purpose Button 4 (on/off)";
    names[91] = "Effects Level";
    names[92] = "Tremulo Level";
    names[93] = "Chorus Level";
    names[94] = "Celeste Level";
    names[95] = "Phaser Level";
    names[96] = "Data Button increment";
    names[97] = "Data Button decrement";
    names[98] = "Non-registered Parameter (fine)";
    names[99] = "Non-registered Parameter (coarse)";
    names[100] = "Registered Parameter (fine)";
    names[101] = "Registered Parameter (coarse)";
    names[120] = "All Sound Off";
    names[121] = "All Controllers Off";
    names[122] = "Local Keyboard (on/off)";
    names[123] = "All Notes Off";
    names[124] = "Omni Mode Off";
    names[125] = "Omni Mode On";
    names[126] = "Mono Operation";
    names[127] = "Poly Operation";
    return names;
}

constexpr Names kNames = MakeNames();

constexpr bool AllFit() {
    for (const char* name : kNames) {
        if (std::string_view(name).size() >= CONTROLLER_NAME_SIZE)
            return false;
    }
    return true;
}
static_assert(AllFit(), "a controller name outgrows its slot");

} // namespace

const char* GetControllerName(int number) {
    return number >= 0 && number < CONTROLLER_COUNT ? kNames[size_t(number)] : "";
}

QString ControllerEntry(int number) {
    return QStringLiteral("%1 %2").arg(number).arg(QString::fromLatin1(GetControllerName(number)));
}
