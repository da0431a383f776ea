/*
 * Sends fixed command strings to the device name overlay and turns their result codes into 1 or 0.
 * Probe counts a card as available once it answers the product query, whatever the product, then
 * closes it again.
 */
#include "video/COverlayDevice.h"

#include "video/VideoCommands.h"

#include <string>

int COverlayDevice::Probe() {
    if (VideoSendString("open overlay style overlapped") != 0)
        return 0;
    std::string product;
    if (VideoSendString("info overlay product", &product) == 0) {
        m_namedCard = product.substr(0, 128) == OVERLAY_CARD_PRODUCT;
        m_available = 1;
    }
    VideoSendString("close overlay");
    return m_available;
}

int COverlayDevice::VideoOff() {
    return VideoSendString("set overlay video off") == 0;
}

int COverlayDevice::VideoOn() {
    return VideoSendString("set overlay video on") == 0;
}

int COverlayDevice::Close() {
    return VideoSendString("close overlay") == 0;
}
