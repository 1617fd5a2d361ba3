#!/usr/bin/env python3
"""A speech-dispatcher output module that writes down what it is given to say.

speech-dispatcher starts it as it starts any synthesizer's module and talks
to it over its standard input and output, one command a line. Each message
the screen reader sends (text, a character, a key name) ends up as one line
of the file named by SPEECH_CAPTURE_FILE, in the order spoken, with the
markup taken out: the tests read what a player would have heard. A key name
(Orca's echo of a key the player typed) is marked as such, "[key] b".
"""

import html
import os
import re
import sys

# Before a key's name: the echo of a key, which is no message of the program.
KEY_MARK = "[key] "


def reply(*lines):
    for line in lines:
        sys.stdout.write(line + "\n")
    sys.stdout.flush()


def read_block():
    """The lines up to the one holding a single dot, with the dot-stuffing
    of lines that begin with a dot undone."""
    lines = []
    for line in sys.stdin:
        line = line.rstrip("\n")
        if line == ".":
            return lines
        lines.append(line[1:] if line.startswith("..") else line)
    sys.exit(0)


def spoken_text(lines):
    text = re.sub(r"<[^>]*>", "", "\n".join(lines))
    return " ".join(html.unescape(text).split())


def main():
    capture = open(os.environ["SPEECH_CAPTURE_FILE"], "a", encoding="utf-8", buffering=1)
    for line in sys.stdin:
        command = line.strip()
        if command == "INIT":
            reply("299-capture: ready", "299 OK LOADED SUCCESSFULLY")
        elif command == "AUDIO":
            reply("207 OK RECEIVING AUDIO SETTINGS")
            read_block()
            reply("203 OK AUDIO INITIALIZED")
        elif command == "LOGLEVEL":
            reply("207 OK RECEIVING LOGLEVEL SETTINGS")
            read_block()
            reply("203 OK LOGLEVEL SET")
        elif command == "SET":
            reply("203 OK RECEIVING SETTINGS")
            read_block()
            reply("203 OK SETTINGS RECEIVED")
        elif command in ("SPEAK", "CHAR", "KEY", "SOUND_ICON"):
            reply("202 OK RECEIVING MESSAGE")
            text = spoken_text(read_block())
            if command == "KEY" and text:
                text = KEY_MARK + text
            if command != "SOUND_ICON" and text:
                capture.write(text + "\n")
            # Spoken at once: begun and ended.
            reply("200 OK SPEAKING", "701 BEGIN", "702 END")
        elif command == "LIST VOICES":
            reply("200-capture\ten\tnone", "200 OK VOICE LIST SENT")
        elif command in ("STOP", "PAUSE"):
            pass
        elif command == "QUIT":
            reply("210 OK QUIT")
            return
        else:
            reply("300 UNKNOWN COMMAND")


if __name__ == "__main__":
    main()
