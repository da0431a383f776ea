/*
 * Splits a request into target, flags and name; the background kind is applied after the prefix
 * and overrides its target.
 */
#include "frame/MediaRequest.h"

MediaRequest ParseMediaRequest(std::string_view text, int backgroundKind) {
    text = text.substr(0, text.find('\0'));
    MediaRequest request;
    // Measured before the prefix is cut: "@d" means next, while "@dx" leaves the name "x", so a
    // name is never empty.
    request.next = text.size() <= 2;
    if (text.size() >= 2 && text[0] == '@') {
        switch (text[1]) {
        case 'a':
        case 'A':
            request.target = MediaTarget::Avi;
            break;
        case 'm':
        case 'M':
            request.target = MediaTarget::Mpeg;
            break;
        case 'd':
        case 'D':
            request.showAtOnce = true;
            break;
        default:
            break;
        }
        text.remove_prefix(2);
    }
    if (backgroundKind == 3)
        request.target = MediaTarget::Avi;
    else if (backgroundKind == 2)
        request.target = MediaTarget::Mpeg;
    if (!request.next)
        request.name = std::string(text);
    return request;
}
