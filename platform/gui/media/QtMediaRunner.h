#pragma once
// The default runner of media commands: one QMediaPlayer per opened device, named by its alias
// or its file path. Pictures of video files are not shown here (the lyric display shows video);
// their sound plays.

#include "platform/MediaCommands.h"

#include <map>
#include <memory>
#include <string>

namespace platform {

class QtMediaRunner final : public MediaCommandRunner {
public:
    QtMediaRunner();
    ~QtMediaRunner() override;
    DWORD Run(const MediaCommand& command, HWND notify) override;

private:
    struct Device;
    void Close(const std::string& name);

    std::map<std::string, std::unique_ptr<Device>> m_devices; // by name in lower case
    int m_nextId = 1;
};

} // namespace platform
