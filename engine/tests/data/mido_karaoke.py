"""Writes one karaoke song in the three layouts that files are found in, for the karaoke tests:

  <folder>/first.kar   format 1, the marks in the first track among the tempo map, the words
                       in the second, the music in the third
  <folder>/own.kar     format 1, a conductor track, a track of marks, the words, the music
  <folder>/single.kar  format 0, marks, words and music in one track
"""
import sys

import mido

DIVISION = 96
MARK_NAME = 'Soft Karaoke'
MARK_TEXT = '@KMIDI KARAOKE FILE'
# The words as they stand in the files: a "\" starts a paragraph, a "/" a line.
WORDS = [(0, '@LENGL'), (0, '@TSample Song'), (0, '@TA. Singer'), (96, 'Hel'), (144, 'lo '),
         (192, 'world'), (384, '\\Sec'), (432, 'ond'), (576, '/line'), (624, 'three')]
NOTES = [(96, 60), (192, 62), (384, 64), (576, 65)]


def timed(events):
    """Messages from (tick, message) pairs, with delta times, in tick order."""
    track = mido.MidiTrack()
    tick = 0
    for at, msg in sorted(events, key=lambda e: e[0]):
        track.append(msg.copy(time=at - tick))
        tick = at
    return track


def tempo_map():
    return [(0, mido.MetaMessage('set_tempo', tempo=600000)),
            (0, mido.MetaMessage('time_signature', numerator=3, denominator=4))]


def marks():
    return [(0, mido.MetaMessage('track_name', name=MARK_NAME)),
            (0, mido.MetaMessage('text', text=MARK_TEXT))]


def words():
    return [(tick, mido.MetaMessage('text', text=text)) for tick, text in WORDS]


def music():
    events = [(0, mido.Message('program_change', program=4))]
    for tick, key in NOTES:
        events.append((tick, mido.Message('note_on', note=key, velocity=90)))
        events.append((tick + 48, mido.Message('note_off', note=key)))
    return events


def main(folder):
    first = mido.MidiFile(type=1, ticks_per_beat=DIVISION)
    # Other events before and between the marks, as such files have them.
    tempo, meter = tempo_map()
    name, text = marks()
    first.tracks.append(timed([tempo, name, meter, (0, mido.MetaMessage('text', text='@V0100')),
                               text, (0, mido.MetaMessage('text', text='@IMade for a test'))]))
    first.tracks.append(timed([(0, mido.MetaMessage('track_name', name='Words'))] + words()))
    first.tracks.append(timed(music()))
    first.save(folder + '/first.kar')

    own = mido.MidiFile(type=1, ticks_per_beat=DIVISION)
    own.tracks.append(timed([(0, mido.MetaMessage('track_name', name='Sample Song'))] +
                            tempo_map()))
    own.tracks.append(timed(marks()))
    own.tracks.append(timed([(0, mido.MetaMessage('track_name', name='Words'))] + words()))
    own.tracks.append(timed(music()))
    own.save(folder + '/own.kar')

    single = mido.MidiFile(type=0, ticks_per_beat=DIVISION)
    single.tracks.append(timed(tempo_map() + marks() + words() + music()))
    single.save(folder + '/single.kar')


if __name__ == '__main__':
    main(sys.argv[1])
