"""Reads the numbers of C++ enumerations from the header that defines them, so a data script
writes the game's own numbers instead of a copy kept by hand.

    from cpp_enums import read_enums
    types = read_enums("game/core/Types.h")   # {"ResourceType": {"None": 0, "Wood": 1, ...}, ...}

Understands `enum class Name : type { A = 1, B, ... };` and plain `enum`, with `//` and `/* */`
comments; a member without a value follows the one before it. An enumeration it cannot read is a
ValueError naming the header and the member, never a silent guess.
"""
import re

_ENUM = re.compile(r"\benum\s+(?:class\s+|struct\s+)?(\w+)\s*(?::\s*[\w:\s]+?)?\s*\{(.*?)\}\s*;", re.S)
_MEMBER = re.compile(r"^(\w+)\s*(?:=\s*(-?(?:0x[0-9a-fA-F]+|\d+)))?$")


def _without_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def read_enums(header):
    with open(header, encoding="utf-8") as f:
        text = _without_comments(f.read())
    enums = {}
    for match in _ENUM.finditer(text):
        name, body = match.group(1), match.group(2)
        members, following = {}, 0
        for item in (part.strip() for part in body.split(",")):
            if not item:
                continue
            member = _MEMBER.match(item)
            if not member:
                raise ValueError(f"{header}: enum {name}: cannot read the member \"{item}\"")
            value = int(member.group(2), 0) if member.group(2) is not None else following
            members[member.group(1)] = value
            following = value + 1
        enums[name] = members
    return enums


def read_enum(header, name):
    enums = read_enums(header)
    if name not in enums:
        raise ValueError(f"{header}: no enum {name}")
    return enums[name]
