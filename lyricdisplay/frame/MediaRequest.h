#pragma once
// A background media request as songs send it (LCD_TEXT_EVENT) and as the display makes it
// itself ("@d\Special"): an optional two-character prefix choosing the target, then a name. A
// name beginning with a backslash lies in the picture folder; one with a dot names a file, one
// without a folder.

#include <string>
#include <string_view>

enum class MediaTarget { Pictures, Avi, Mpeg };

struct MediaRequest {
    MediaTarget target = MediaTarget::Pictures;
    // "@d": the picture is shown at once (WMU_LOAD_IMAGE) even with AsyncLoading.
    bool showAtOnce = false;
    // Two characters or fewer: the next picture or clip of the list.
    bool next = false;
    std::string name; // after the prefix
};

// backgroundKind: 3 makes every request an AVI/FLC request, 2 an MPEG request.
MediaRequest ParseMediaRequest(std::string_view text, int backgroundKind);
