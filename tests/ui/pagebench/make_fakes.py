#!/usr/bin/env python3
"""Writes recording fakes of the controller interfaces the pages reach through the facades.

Reads each interface header given on the command line, takes every class that derives from
CQvxDispEvent and every pure virtual operation in it, and writes one class Fake<Name> per
interface (the leading C dropped) deriving from the interface and from pagebench::CFakeRecorder:
each operation records its call (name and inputs), fills its output references (and pOut pointers) from the scripted
state, and answers the scripted value (else a value-initialised one). Run by the bench's CMake, so
the fakes follow the interfaces as they change.

usage: make_fakes.py OUTPUT HEADER...
"""
import re
import sys


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def split_top(text, sep=","):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "<([":
            depth += 1
        elif ch in ">)]":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur)
    return [p.strip() for p in parts]


def class_bodies(text):
    for m in re.finditer(r"class\s+(\w+)\s*:\s*public\s+CQvxDispEvent\s*\{", text):
        depth, i = 1, m.end()
        while depth and i < len(text):
            if text[i] == "{":
                depth += 1
            elif text[i] == "}":
                depth -= 1
            i += 1
        yield m.group(1), text[m.end():i - 1]


def parse_param(p, index):
    p = p.split("=")[0].strip()
    arr = re.match(r"(.*)\(&\s*(\w+)\)\s*(\[\d+\])$", p)
    if arr:  # a reference to an array: the declaration stays whole
        return ("ARRAY", arr.group(1).strip(), arr.group(3)), arr.group(2)
    m = re.match(r"(.*?)(\w+)\s*$", p)
    if not m or not m.group(1).strip():
        return p, "a%d" % index
    return m.group(1).strip(), m.group(2)


def method_decls(body):
    for m in re.finditer(r"virtual\s+([^;{}]*?)\b(\w+)\s*\(([^;{}]*?)\)\s*(const\s*)?=\s*0\s*;", body):
        ret, name, params, const = m.group(1).strip(), m.group(2), m.group(3).strip(), m.group(4)
        plist = [] if params in ("", "void") else [parse_param(p, i) for i, p in enumerate(split_top(params))]
        yield ret, name, plist, bool(const)


def is_out(ptype):
    if isinstance(ptype, tuple):
        return not ptype[1].startswith("const ")
    return ptype.endswith("&") and not ptype.startswith("const ")


def declare(ptype, pname):
    if isinstance(ptype, tuple):
        return "%s (&%s)%s" % (ptype[1], pname, ptype[2])
    return "%s %s" % (ptype, pname)


# Lists of indexes that the address book's deletions take over: recorded as inputs as well.
TAKEN_LISTS = {"vecIndexes"}

# Untyped record pointers kept as their bytes (name -> size): the address book's group record.
BYTE_RECORDS = {"pGroupRec": 1076}


def record_arg(ptype, pname):
    if "assword" in pname:
        return 'std::any(std::string("(password)"))'
    if isinstance(ptype, tuple):
        return "pagebench::ArgArray(%s)" % pname
    if ptype.endswith("*"):
        pointee = ptype[:-1].strip().replace("const ", "").strip()
        if pointee == "char":
            return "pagebench::ArgText(%s)" % pname
        if pname in BYTE_RECORDS:
            return "pagebench::ArgBytes(%s, %d)" % (pname, BYTE_RECORDS[pname])
        if pointee == "void" or pointee.endswith("IF") or pointee.endswith("*"):
            return "std::any(%s)" % pname
        return "pagebench::ArgPointee(%s)" % pname
    return "pagebench::ArgValue(%s)" % pname


def method(ret, name, plist, const):
    sig = ", ".join(declare(t, n) for t, n in plist)
    outs = [p for p in plist if is_out(p[0])]
    ins = [p for p in plist if not is_out(p[0])]
    lines = ["    %s %s(%s)%s override {" % (ret, name, sig, " const" if const else "")]
    # Lists the operation takes over (and empties) are kept as they came in, too.
    taken = [p for p in outs if p[1] in TAKEN_LISTS]
    rec = ", ".join([record_arg(t, n) for t, n in ins] + ["pagebench::ArgValue(%s)" % n for t, n in taken])
    lines.append('        Record("%s", {%s});' % (name, rec))
    for t, n in ins:
        if "assword" in n:
            lines.append("        (void)%s;" % n)
    for t, n in outs:
        key = name if len(outs) == 1 else "%s.%s" % (name, n)
        lines.append('        Out("%s", %s);' % (key, n))
    # An output handed as a pointer named pOut (the server client's getters) is filled from
    # the value scripted under the operation's name, as an output reference is.
    filled = False
    for t, n in ins:
        if n == "pOut" and not isinstance(t, tuple) and t.endswith("*") and not t.startswith("const "):
            lines.append('        if (%s != nullptr) Out("%s", *%s);' % (n, name, n))
            filled = True
    r = ret.replace("virtual", "").strip()
    if r == "void":
        pass
    elif r.endswith("&"):
        base = r[:-1].strip()
        bare = base.replace("const ", "").strip()
        same = [n for t, n in outs if not isinstance(t, tuple) and t.replace("&", "").strip() == bare]
        if same:
            lines.append("        return %s;" % same[0])
        else:
            lines.append('        return Held<%s>("%s");' % (bare, name))
    elif r == "const char*":
        lines.append('        return Held<std::string>("%s").c_str();' % name)
    elif r.endswith("*"):
        lines.append('        return PtrRet<%s>("%s");' % (r[:-1].strip(), name))
    else:
        # With outputs (a pOut included) the name keys the output; the answer is keyed
        # "<name>.result".
        key = name + ".result" if outs or filled else name
        lines.append('        return Ret<%s>("%s");' % (r, key))
    lines.append("    }")
    return "\n".join(lines)


def main():
    out, headers = sys.argv[1], sys.argv[2:]
    classes = []
    for h in headers:
        text = strip_comments(open(h, encoding="utf-8").read())
        for cls, body in class_bodies(text):
            classes.append((h, cls, list(method_decls(body))))
    code = ["// Written by tests/ui/pagebench/make_fakes.py from the controller interfaces; not edited.",
            "#pragma once", "", '#include "tests/ui/pagebench/FakeRecorder.h"']
    seen = []
    for h, _, _ in classes:
        rel = re.sub(r"^.*?/(session|serverclient)/", r"\1/", h)
        if rel not in seen:
            seen.append(rel)
            code.append('#include "%s"' % rel)
    code += ["", "namespace pagebench {", ""]
    for _, cls, methods in classes:
        fake = "Fake" + cls[1:]
        code.append("class %s : public %s, public CFakeRecorder {" % (fake, cls))
        code.append("public:")
        code.append("    void OnTimeOut(uint16_t wEvent) override { Record(\"OnTimeOut\", {std::any(wEvent)}); }")
        for ret, name, plist, const in methods:
            code.append(method(ret, name, plist, const))
        code.append("};")
        code.append("")
    code.append("}  // namespace pagebench")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(code) + "\n")


if __name__ == "__main__":
    main()
