"""The save keystream of the state and outfit files, for the scripts that write or check them:
XOR with the C runtime's generator started at 7318, each value modulo 255."""


def scramble(data):
    """Scrambles or unscrambles (the same operation) a whole file's bytes."""
    out, state = bytearray(data), 7318
    for i in range(len(out)):
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        out[i] ^= ((state >> 16) & 0x7FFF) % 255
    return bytes(out)
