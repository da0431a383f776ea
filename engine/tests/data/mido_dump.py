"""Prints what mido reads from a Standard MIDI File, one item a line, for the format tests.

note <track> <channel> <key> <velocity> <start tick> <length in ticks>
tempo <track> <tick> <microseconds per quarter>
text <track> <tick> <meta type name> <text>
ms <channel> <key> <start in milliseconds>
"""
import sys

import mido


def main(path):
    mid = mido.MidiFile(path)
    for number, track in enumerate(mid.tracks):
        tick = 0
        pending = {}
        for msg in track:
            tick += msg.time
            if msg.type == 'note_on' and msg.velocity > 0:
                pending.setdefault((msg.channel, msg.note), []).append((tick, msg.velocity))
            elif msg.type in ('note_on', 'note_off'):
                started = pending.get((msg.channel, msg.note))
                if started:
                    start, velocity = started.pop(0)
                    print('note', number, msg.channel, msg.note, velocity, start, tick - start)
            elif msg.type == 'set_tempo':
                print('tempo', number, tick, msg.tempo)
            elif msg.is_meta and hasattr(msg, 'text'):
                print('text', number, tick, msg.type, msg.text)
            elif msg.is_meta and msg.type == 'track_name':
                print('text', number, tick, msg.type, msg.name)
    seconds = 0.0
    for msg in mid:
        seconds += msg.time
        if msg.type == 'note_on' and msg.velocity > 0:
            print('ms', msg.channel, msg.note, '%.3f' % (seconds * 1000.0))


if __name__ == '__main__':
    main(sys.argv[1])
