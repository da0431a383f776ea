/*
 * Turns command strings into VideoCommand values and passes them to one set of devices.
 * VideoSendString parses first, so a malformed command returns its error without reaching a
 * device; a valid one runs on the installed set, or on a QtVideoDevices made at first need. The
 * parser checks the words after the device against a table of phrases for the verb, which lets
 * devices rely on their shape. A map links window handles to widgets, and a window has to be
 * registered there before a command can show pictures in it.
 */
#include "video/VideoCommands.h"

#include "video/QtVideoDevices.h"

#include <QPointer>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsNumber(const std::string& word) {
    const std::size_t digits = !word.empty() && word[0] == '-' ? 1 : 0;
    // A lone "-" is no number. Twenty digits are enough for the largest 64-bit value, which window
    // handles written by VideoWindowNumber may need.
    return word.size() > digits && word.size() <= 20 + digits &&
           std::all_of(word.begin() + std::ptrdiff_t(digits), word.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Clips the devices may open.
bool IsVideoFile(const std::string& path) {
    static constexpr std::array<const char*, 12> kExtensions = {".avi",  ".flc", ".fli", ".mpg",
                                                                ".mpeg", ".m1v", ".dat", ".vbs",
                                                                ".mov",  ".mp4", ".mkv", ".webm"};
    // Searching for the last dot or slash keeps a dot in a folder name from counting:
    // "clips.avi/movie" ends at the slash and has no extension, while "clips/Movie.AVI" gives
    // ".avi".
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return false;
    const std::string extension = Lower(path.substr(dot));
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

// The phrases each verb takes after its device: "#" is a number, "$" any word (kept as given).
const std::vector<std::string_view>* PhrasesOf(const std::string& verb) {
    using Phrases = std::vector<std::string_view>;
    // Phrases are tried in order and the first match wins, so a longer phrase must precede its own
    // beginning. With "destination" ahead of "destination at # # # #", the word "at" would be left
    // over and refused.
    static const std::map<std::string, Phrases, std::less<>> kVerbs = {
        {"open", {"style overlapped", "style child", "alias $", "parent #"}},
        {"close", {}},
        {"window", {"handle #", "text $", "state show", "state hide"}},
        {"put", {"destination at # # # #", "destination"}},
        {"set",
         {"time format ms", "video key color to $", "video key on", "video on", "video off"}},
        {"setaudio", {"on", "off"}},
        {"load", {"$"}},
        {"play", {"repeat", "slow #"}},
        {"pause", {}},
        {"resume", {}},
        {"stop", {}},
        {"seek", {"to start", "to end", "to #", "forward by #", "backward by #"}},
        {"status", {"mode", "position", "length", "ready", "window handle"}},
        {"info", {"product"}},
        {"where", {"source", "destination"}},
        {"configure", {}},
    };
    const auto it = kVerbs.find(verb);
    return it == kVerbs.end() ? nullptr : &it->second;
}

// How many words of `words` from `at` the phrase matches (0: none); the matched words are
// appended to `out`.
std::size_t Match(std::string_view phrase, const std::vector<std::string>& words, std::size_t at,
                  std::vector<std::string>& out) {
    // Words are gathered here first, so a phrase that fails halfway adds nothing to out before the
    // next one is tried.
    std::vector<std::string> taken;
    std::size_t i = at;
    while (!phrase.empty()) {
        const std::size_t space = phrase.find(' ');
        const std::string_view token = phrase.substr(0, space);
        phrase = space == std::string_view::npos ? std::string_view() : phrase.substr(space + 1);
        if (i == words.size())
            return 0;
        // Keywords are compared and stored in lower case, so devices can test them directly; words
        // taken by "$" keep their case, as paths and titles need.
        const std::string lower = Lower(words[i]);
        if (token == "$")
            taken.push_back(words[i]);
        else if (token == "#" && IsNumber(words[i]))
            taken.push_back(words[i]);
        else if (token == lower)
            taken.push_back(lower);
        else
            return 0;
        ++i;
    }
    out.insert(out.end(), taken.begin(), taken.end());
    return i - at;
}

ParsedVideoCommand Refused(DWORD error) {
    return ParsedVideoCommand{std::nullopt, error};
}

VideoDeviceSet*& Installed() {
    static VideoDeviceSet* installed = nullptr;
    return installed;
}

// Made on first use and never freed: its devices close with the windows that opened them, and
// the Qt objects it keeps must not outlive the application at exit.
VideoDeviceSet& Default() {
    static VideoDeviceSet* devices = new QtVideoDevices;
    return *devices;
}

std::map<HWND, QPointer<QWidget>>& Windows() {
    static std::map<HWND, QPointer<QWidget>> windows;
    return windows;
}

} // namespace

bool VideoCommand::Has(std::string_view word) const {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Gives an empty string when the word is absent or is the last one; NumberAfter and WindowAfter
// then yield 0 and a null handle.
std::string VideoCommand::After(std::string_view word) const {
    const auto it = std::find(words.begin(), words.end(), word);
    return it != words.end() && it + 1 != words.end() ? *(it + 1) : std::string();
}

long long VideoCommand::NumberAfter(std::string_view word) const {
    return std::strtoll(After(word).c_str(), nullptr, 10);
}

HWND VideoCommand::WindowAfter(std::string_view word) const {
    return reinterpret_cast<HWND>(std::uintptr_t(std::strtoull(After(word).c_str(), nullptr, 10)));
}

// Splits the text into verb, device and checked words. "play avivideo repeat notify" becomes verb
// "play", device "avivideo", words {"repeat"} and notify set; "notify" and "wait" never enter the
// words.
ParsedVideoCommand ParseVideoCommand(std::string_view text) {
    const std::vector<std::string> words = platform::MediaCommandWords(text);
    if (words.empty())
        return Refused(platform::MCIERR_UNRECOGNIZED_COMMAND);
    VideoCommand command;
    command.verb = Lower(words[0]);
    const std::vector<std::string_view>* phrases = PhrasesOf(command.verb);
    if (!phrases)
        return Refused(platform::MCIERR_UNRECOGNIZED_COMMAND);
    if (words.size() < 2)
        return Refused(platform::MCIERR_MISSING_PARAMETER);
    command.device = Lower(words[1]);
    // Any other name after "open" is a clip's path. It keeps its case, has backslashes turned into
    // slashes, and must be a regular file with a listed extension.
    if (command.verb == "open" && command.device != "mpegvideo" && command.device != "overlay") {
        command.device = words[1];
        std::replace(command.device.begin(), command.device.end(), '\\', '/');
        struct stat st {};
        if (stat(command.device.c_str(), &st) != 0)
            return Refused(platform::MCIERR_FILE_NOT_FOUND);
        if (!S_ISREG(st.st_mode) || !IsVideoFile(command.device))
            return Refused(platform::MCIERR_INVALID_DEVICE_NAME);
    }
    for (std::size_t i = 2; i < words.size();) {
        const std::string word = Lower(words[i]);
        if (word == "notify" || word == "wait") {
            command.notify = command.notify || word == "notify";
            ++i;
            continue;
        }
        std::size_t matched = 0;
        for (std::string_view phrase : *phrases)
            if ((matched = Match(phrase, words, i, command.words)) != 0)
                break;
        // One unknown word refuses the whole command, so a device does not see it in part.
        if (matched == 0)
            return Refused(platform::MCIERR_UNRECOGNIZED_KEYWORD);
        i += matched;
    }
    // An alias names a device, whose names ignore case.
    for (std::size_t i = 0; i + 1 < command.words.size(); ++i)
        if (command.words[i] == "alias")
            command.words[i + 1] = Lower(command.words[i + 1]);
    // The phrase loop does not run when nothing follows the device, so the missing path is caught
    // here. The load branch of QtVideoDevices::RunOn takes the first word without checking.
    if (command.verb == "load" && command.words.empty())
        return Refused(platform::MCIERR_MISSING_PARAMETER);
    return ParsedVideoCommand{std::move(command), 0};
}

// Returns the set installed before, so a caller can put it back; null selects the default set
// again. Only the pointer is stored, so the set must outlive its use here.
VideoDeviceSet* InstallVideoDevices(VideoDeviceSet* devices) {
    return std::exchange(Installed(), devices);
}

DWORD VideoSendString(std::string_view command, std::string* answer, HWND notify) {
    ParsedVideoCommand parsed = ParseVideoCommand(command);
    if (!parsed.command)
        return parsed.error;
    // Devices write to a string in every case, so a null answer gets a scratch one. The caller's
    // string is cleared before the device runs but left untouched when parsing fails.
    std::string scratch;
    std::string& out = answer ? *answer : scratch;
    out.clear();
    VideoDeviceSet& devices = Installed() ? *Installed() : Default();
    return devices.Run(*parsed.command, out, notify);
}

void RegisterVideoWindow(HWND handle, QWidget* widget) {
    Windows()[handle] = widget;
}

void UnregisterVideoWindow(HWND handle) {
    Windows().erase(handle);
}

// Null for an unknown handle, and also for a widget destroyed without being unregistered, since
// the QPointer clears itself.
QWidget* VideoWindowOf(HWND handle) {
    const auto it = Windows().find(handle);
    return it == Windows().end() ? nullptr : it->second.data();
}

// Writes the handle in decimal, the form that the "#" phrases accept and WindowAfter turns back
// into the same handle.
std::string VideoWindowNumber(HWND handle) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}
