#pragma once
// Template and control numbers of the settings sheets' pages and the small dialogs, as the
// templates in the program's bundle (resources/rOstra/dialogs) carry them.

#include <records/WinTypes.h>

// The timer page (template 913).
namespace timer_ids {
constexpr int IDC_KIND_FIRST = 1250; // radio buttons 1250..1252 for kinds 0..2
constexpr int IDC_DELAY = 1131;
constexpr UINT IDT_TIMER = 913;
} // namespace timer_ids

// The record channel table page (template 218).
namespace channel_table_ids {
constexpr int IDC_USE_TABLE = 1354;
constexpr int IDC_TRACK_FIRST = 1800; // the track of channel i + 1 is 1800 + i
constexpr int IDC_FILL = 1228;
constexpr UINT IDT_RECORD_CHANNELS = 218;
} // namespace channel_table_ids

// The MIDI output and input pages (templates 157, 158).
namespace device_ids {
constexpr int IDC_ADD = 1114;
constexpr int IDC_REMOVE = 1115;
constexpr int IDC_REMOVE_ALL = 1116;
constexpr int IDC_OUT_DEVICES = 1121;
constexpr int IDC_OUT_PORTS = 1122;
constexpr int IDC_RETRIGGER = 1225;
constexpr int IDC_FIRST = 1226;
constexpr int IDC_IN_DEVICES = 1119;
constexpr int IDC_IN_PORTS = 1120;
constexpr UINT IDT_MIDI_OUT = 157;
constexpr UINT IDT_MIDI_IN = 158;
} // namespace device_ids

// The metronome page (template 911).
namespace metronome_ids {
constexpr int IDC_ACCENT = 1249;
constexpr int IDC_ALWAYS = 1232;
constexpr int IDC_WHILE_RECORDING = 1238;
constexpr int IDC_COUNT_IN = 1377;
constexpr int IDC_TEST = 1229;
constexpr UINT IDT_METRONOME = 911;
// The beat click's controls, each in the beat group.
constexpr int IDC_BEAT_GROUP = 2001;
constexpr int IDC_BEAT_PORT = 1255;
constexpr int IDC_BEAT_KEY_NAME = 1250;
constexpr int IDC_BEAT_KEY = 1251;
constexpr int IDC_BEAT_CHANNEL = 1134;
constexpr int IDC_BEAT_VELOCITY = 1135;
constexpr int IDC_BEAT_DURATION = 1279;
// The accent click's, in the accent group.
constexpr int IDC_ACCENT_GROUP = 2002;
constexpr int IDC_ACCENT_PORT = 1246;
constexpr int IDC_ACCENT_KEY_NAME = 1241;
constexpr int IDC_ACCENT_KEY = 1242;
constexpr int IDC_ACCENT_CHANNEL = 1131;
constexpr int IDC_ACCENT_VELOCITY = 1132;
constexpr int IDC_ACCENT_DURATION = 1133;
} // namespace metronome_ids

// The synchronisation and options pages (templates 923, 912).
namespace song_setting_ids {
constexpr int IDC_SEND_CLOCK = 1354;
constexpr int IDC_INTERNAL_CLOCK = 1352;
constexpr int IDC_EXTERNAL_CLOCK = 1353;
constexpr int IDC_CLOCK_PORT = 1255;
constexpr int IDC_SEND_CONTROLS = 1256;
constexpr int IDC_UNDO_LEVELS = 1132;
constexpr int IDC_AUTOSAVE = 1341;
constexpr int IDC_FRAME_RATE = 1376;
constexpr UINT IDT_SYNC = 923;
constexpr UINT IDT_OPTIONS = 912;
} // namespace song_setting_ids

// The timebase dialog (template 183).
namespace timebase_ids {
constexpr int IDC_SONG_TIMEBASE = 1200;
constexpr int IDC_NEW_TIMEBASE = 1201;
constexpr int IDC_TIMEBASES = 1202;
constexpr UINT IDT_TIMEBASE = 183;
} // namespace timebase_ids

// The echo dialog (template 212).
namespace echo_ids {
constexpr int IDC_MODE_FIRST = 1349; // radio buttons 1349..1351 for modes 0..2
constexpr int IDC_CHANNEL = 1134;
constexpr int IDC_KEY = 1250;
constexpr int IDC_VELOCITY = 1135;
constexpr int IDC_PORT = 1255;
constexpr UINT IDT_ECHO = 212;
} // namespace echo_ids

// The SoundFont bank dialog (template 141).
namespace soundfont_ids {
constexpr int IDC_BANKS = 1008;
constexpr int IDC_SYNTH_MODE = 1009;
constexpr int IDC_LOAD_HELD = 1061;
constexpr int IDC_EXPORT = 1062;
constexpr int IDC_CLEAR = 1064;
constexpr int IDC_LOAD_LINKED = 1066;
constexpr UINT IDT_SOUNDFONT = 141;
} // namespace soundfont_ids
