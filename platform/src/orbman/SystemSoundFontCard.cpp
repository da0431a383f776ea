#include "platform/MidiOutDevice.h"
#include "platform/SoftSynthDevice.h"
#include "platform/SoundFontCard.h"

namespace platform {

SoundFontCard& SystemSoundFontCard() {
    // The card is the software synthesizer that the MIDI mapper plays: the first of its kind
    // in the output list (a test puts its offline one there).
    // Never destroyed: songs ask it for the synth mode while the engine ends, whenever that is.
    static SoundFontCard* card = new SoundFontCard([] {
        for (const std::shared_ptr<MidiOutDevice>& device : MidiOutDevices()) {
            if (auto synth = std::dynamic_pointer_cast<SoftSynthDevice>(device))
                return SoundFontCard::Synth{synth, synth->Synth()};
        }
        return SoundFontCard::Synth{};
    });
    return *card;
}

} // namespace platform
