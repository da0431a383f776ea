/*
 * Turns a line of text such as "play song from 0" into a verb, a device and options, and hands it
 * to the current runner. The text is split into words, the verb selects the options it may take,
 * and the remaining words are checked against them. The first fault ends parsing with an MCIERR
 * code, and the runner is then not called. Otherwise the runner's own result goes back to the
 * caller.
 */
#include "platform/MediaCommands.h"

#include "../services/ServiceSlot.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {
namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// A quote groups words only where a word begins: open "my song.mp3" alias a gives four words,
// while my" song" gives two, each with its quote mark kept.
std::vector<std::string> MediaCommandWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] == '"') {
            const std::size_t end = text.find('"', i + 1);
            // An unclosed quote takes the rest of the text, and an empty pair of quotes yields an
            // empty word that still counts.
            word =
                std::string(text.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
                word += text[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

namespace {

// Nine digits reach 999999999 at most, which fits a signed 32-bit integer. Signs, spaces and an
// empty word are refused.
bool IsNumber(const std::string& word) {
    return !word.empty() && word.size() <= 9 && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// Files the commands may open: sound and video.
bool IsMediaFile(const std::string& path) {
    static constexpr std::array<const char*, 17> kExtensions = {
        ".wav", ".mid",  ".midi", ".rmi", ".mp3", ".mp2", ".ogg", ".flac", ".avi",
        ".mpg", ".mpeg", ".m1v",  ".mp4", ".mov", ".wmv", ".flc", ".fli"};
    // Looking for a slash as well keeps a dot in a folder name from counting: "a.b/song" stops at
    // the slash and is refused, while "a.b/song.MP3" gives ".mp3".
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return false;
    const std::string extension = Lower(path.substr(dot));
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

// The options a verb takes after its device; a listed option ending in "=" takes a value.
const std::vector<std::string>* OptionsOf(const std::string& verb) {
    static const std::vector<std::string> kOpen = {"alias=", "type=", "shareable"};
    static const std::vector<std::string> kPlay = {"from=", "to=", "repeat", "fullscreen",
                                                   "window"};
    static const std::vector<std::string> kSeek = {"to="};
    static const std::vector<std::string> kStatus = {"mode", "position", "length", "ready"};
    // An empty list marks a known verb without options of its own; null marks an unknown verb,
    // which the parser refuses.
    static const std::vector<std::string> kNone = {};
    if (verb == "open")
        return &kOpen;
    if (verb == "play")
        return &kPlay;
    if (verb == "seek")
        return &kSeek;
    if (verb == "status")
        return &kStatus;
    if (verb == "pause" || verb == "resume" || verb == "stop" || verb == "close")
        return &kNone;
    return nullptr;
}

ParsedMediaCommand Refused(DWORD error) {
    return ParsedMediaCommand{std::nullopt, error};
}

// The runner of a process without the GUI library: there is no media device to play on.
class NoMediaDevice final : public MediaCommandRunner {
public:
    // The parser runs first, so a malformed command still reports its own error rather than this
    // one.
    DWORD Run(const MediaCommand&, HWND) override { return MCIERR_CANNOT_LOAD_DRIVER; }
};

ServiceSlot<MediaCommandRunner>& MediaRunnerSlot() {
    return SlotOf<MediaCommandRunner, NoMediaDevice>();
}

} // namespace

ParsedMediaCommand ParseMediaCommand(std::string_view text) {
    const std::vector<std::string> words = MediaCommandWords(text);
    if (words.empty())
        return Refused(MCIERR_UNRECOGNIZED_COMMAND);
    MediaCommand command;
    command.verb = Lower(words[0]);
    const std::vector<std::string>* allowed = OptionsOf(command.verb);
    if (!allowed)
        return Refused(MCIERR_UNRECOGNIZED_COMMAND);
    if (words.size() < 2)
        return Refused(MCIERR_MISSING_PARAMETER);
    command.device = words[1];
    if (command.verb == "open") {
        // Only the device of "open" is a path, so other verbs keep their backslashes. The change
        // comes before stat, which needs slashes to find the file.
        std::replace(command.device.begin(), command.device.end(), '\\', '/');
        struct stat st {};
        if (stat(command.device.c_str(), &st) != 0)
            return Refused(MCIERR_FILE_NOT_FOUND);
        if (!S_ISREG(st.st_mode) || !IsMediaFile(command.device))
            return Refused(MCIERR_INVALID_DEVICE_NAME);
    }
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string word = Lower(words[i]);
        if (word == "notify") {
            command.notify = true;
            continue;
        }
        if (word == "wait")
            continue; // the user-interface thread is never held while media plays
        if (std::find(allowed->begin(), allowed->end(), word) != allowed->end()) {
            command.options.push_back(word);
            continue;
        }
        // The second lookup adds the "=" that marks an option with a value: for "play", the word
        // "from" is found as "from=".
        if (std::find(allowed->begin(), allowed->end(), word + "=") == allowed->end())
            return Refused(MCIERR_UNRECOGNIZED_KEYWORD);
        if (i + 1 == words.size())
            return Refused(MCIERR_MISSING_PARAMETER);
        // A type name keeps its case; an alias names a device, whose names ignore case.
        const std::string value = word == "type" ? words[++i] : Lower(words[++i]);
        const bool position = word == "from" || word == "to";
        // "seek a to end" passes, but "play a from start" is refused, since the named positions
        // belong to "seek" alone.
        if (position && !IsNumber(value) &&
            !(command.verb == "seek" && (value == "start" || value == "end")))
            return Refused(MCIERR_UNRECOGNIZED_KEYWORD);
        // Name and value become neighbouring entries: "play a from 100 to 200 notify" leaves from,
        // 100, to, 200 in the options and sets the notify flag apart from them.
        command.options.push_back(word);
        command.options.push_back(value);
    }
    const auto alias = std::find(command.options.begin(), command.options.end(), "alias");
    // "open Song.wav alias Music" is named "music", and without the alias "song.wav". Later verbs
    // give that name as their device, and lowering it here lets any case match.
    command.name = command.verb == "open" && alias != command.options.end() ? *(alias + 1)
                                                                            : Lower(command.device);
    return ParsedMediaCommand{std::move(command), 0};
}

MediaCommandRunner* InstallMediaCommandRunner(MediaCommandRunner* runner) {
    return MediaRunnerSlot().Install(runner);
}

MediaCommandRunner* RegisterMediaPlayerRunner(MediaCommandRunner* runner) {
    return MediaRunnerSlot().Register(runner);
}

DWORD MciSendString(const char* command, HWND notify) {
    if (!command)
        return MCIERR_UNRECOGNIZED_COMMAND;
    ParsedMediaCommand parsed = ParseMediaCommand(command);
    if (!parsed.command)
        return parsed.error;
    // The window is passed on whether or not the command said "notify"; the runner has to look at
    // the command's flag.
    return MediaRunnerSlot().Current().Run(*parsed.command, notify);
}

} // namespace platform
