#pragma once
// A picture format of the tests whose decodes wait until the test lets them go: a file that
// begins with kHeldPictureMark decodes to a green picture of kHeldPictureSize, once Release()
// is called. Shows on which thread pictures are decoded and what goes on while one is.

#include <QSize>

#include <string_view>
#include <thread>

namespace heldpictures {

constexpr std::string_view kMark = "HELDPICT";
constexpr QSize kSize(120, 120);

// Holds decodes from now until Release (or the end of the object). A decode held beyond a
// generous deadline fails, so that a decode on the waiting thread itself ends the test.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // Waits until a decode has begun; false when none began before the deadline.
    bool WaitForDecode();
    // The thread of the decode that began.
    std::thread::id DecodingThread() const;
    void Release();
};

} // namespace heldpictures
