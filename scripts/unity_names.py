#!/usr/bin/env python3
"""Names that two test files of one test program both define at file scope.

The test programs are unity builds: the *_test.cpp files of a folder are compiled several to a
unit, and which files share a unit changes whenever a file is added. A name that two files of
one folder both define outside a namespace of their own (in the global namespace or in an
anonymous one, which is one and the same namespace in a unit) breaks the build as soon as the
two land in one unit. This finds such names before that happens: classes, structs, unions,
enums and their unscoped enumerators, functions (overloads included), variables, type aliases,
GoogleTest matchers and actions, and macros not undefined at the end of their file. A name in a
named namespace counts with that namespace (a namespace named after the file never clashes).

Usage: unity_names.py [FOLDER ...]   (default: every folder below tests/)
Prints one line per clash and exits 1 when there is any.
"""
import bisect
import os
import re
import sys

CLASS_KEYS = {"class", "struct", "union"}
# Macros whose first argument names what they define (as functions or classes).
NAMING_MACROS = re.compile(r"^(MATCHER|MATCHER_P\d*|ACTION|ACTION_P\d*)$")
# Names the language or GoogleTest look up by argument type: overloads of them in several files
# are meant to coexist.
EXEMPT = {"PrintTo", "main"}
IDENT = re.compile(r"[A-Za-z_]\w*$")
SPECIFIERS = {"inline", "static", "constexpr", "constinit", "consteval", "const", "volatile",
              "thread_local", "mutable"}
TOKEN = re.compile(
    r"""(?P<id>[A-Za-z_]\w*)|(?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)|(?P<op>""|''|::|->|&&|\|\||[{}()\[\];,=<>]|\S)"""
)


# Comments and literals (a literal's prefix, as in L"..." or u8"...", stays an identifier);
# the look-ahead lets the search skip to the characters that can begin one.
LEXEMES = re.compile(
    r"""(?=[/"'R])(?:(?P<line>//[^\n]*)"""
    r"""|(?P<block>/\*.*?\*/)"""
    r"""|(?P<raw>R"(?P<delim>[^(\s]{0,16})\(.*?\)(?P=delim)")"""
    r"""|(?P<str>"(?:\\.|[^"\\\n])*")"""
    r"""|(?P<chr>'(?:\\.|[^'\\\n])*'))""",
    re.S,
)
DIRECTIVE = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)


def strip(text):
    """The text without comments, string and character literals (each left as "" or '')
    and preprocessor lines; also the macros the file defines and does not undefine, with
    their lines. Line breaks are kept, so that offsets still give line numbers."""
    macros = {}

    def literal(m):
        lines = "\n" * m.group(0).count("\n")
        kind = m.lastgroup
        if kind in ("str", "raw", "delim"):
            return '""' + lines
        return "''" if kind == "chr" else " " + lines

    def directive(m):
        d = re.match(r"[ \t]*#\s*(define|undef)\s+([A-Za-z_]\w*)", m.group(0))
        if d and d.group(1) == "define":
            macros.setdefault(d.group(2), code.count("\n", 0, m.start()) + 1)
        elif d:
            macros.pop(d.group(2), None)
        return " " + "\n" * m.group(0).count("\n")

    code = LEXEMES.sub(literal, text)
    return DIRECTIVE.sub(directive, code), macros


BRACE = re.compile(r"[{}]")


def body_end(code, pos):
    """The offset just after the brace that closes the one before pos."""
    depth = 1
    for m in BRACE.finditer(code, pos):
        depth += 1 if m.group(0) == "{" else -1
        if depth == 0:
            return m.end()
    return len(code)


def skip_angles(toks, i):
    """The index after the balanced <...> that starts at toks[i]."""
    depth = 0
    while i < len(toks):
        t = toks[i][0]
        if t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
            if depth == 0:
                return i + 1
        elif t in ("{", "}", ";"):
            return i
        i += 1
    return i


def declared(stmt):
    """What a file-scope statement (its tokens up to, not including, the ending ';' or the '{'
    of a body), each token (text, offset), defines: a list of (name, offset, kind), kind 'type',
    'func', 'var' or, for an
    alias, '=' and the type or namespace it names (an alias declared again alike is no clash)."""
    if stmt and stmt[0][0] == "extern":
        return []  # declared here, defined elsewhere
    toks = [t for t in stmt if t[0] not in SPECIFIERS]
    if not toks:
        return []
    # Leading attributes [[...]].
    while len(toks) >= 2 and toks[0][0] == "[" and toks[1][0] == "[":
        depth, i = 0, 0
        while i < len(toks):
            depth += {"[": 1, "]": -1}.get(toks[i][0], 0)
            i += 1
            if depth == 0:
                break
        toks = toks[i:]
    if toks and toks[0][0] == "template":
        toks = toks[skip_angles(toks, 1):]
    if not toks:
        return []
    words = [t[0] for t in toks]
    first = words[0]
    if first == "using":
        if len(words) >= 3 and words[2] == "=" and words[1] != "namespace":
            return [(words[1], toks[1][1], "=" + " ".join(words[3:]))]
        return []
    if first == "typedef":
        names = [t for t in toks if IDENT.match(t[0])]
        return [(names[-1][0], names[-1][1], "type")] if names else []
    if first in ("static_assert", "friend", "namespace", "asm"):
        return []
    if first in CLASS_KEYS or first == "enum":
        i = 1
        if first == "enum" and i < len(words) and words[i] in CLASS_KEYS:
            i += 1
        if i >= len(words) or not IDENT.match(words[i]):
            return []  # anonymous
        if i + 1 < len(words) and words[i + 1] == "::":
            return []  # a member or one of another namespace
        name = words[i]
        if i + 1 < len(words) and words[i + 1] == "<":
            end = skip_angles(toks, i + 1)
            name += "".join(words[i + 1:end])  # a specialisation: its arguments are part of it
        return [(name, toks[i][1], "type")]
    # A matcher or an action: the macro's first argument.
    if NAMING_MACROS.match(first) and len(words) > 2 and words[1] == "(":
        return [(words[2], toks[2][1], "func")]
    # Up to the first '=' or '(' or '{' or '[' at this level: the declarator's name is the last
    # identifier before it.
    depth = 0
    for i, w in enumerate(words):
        if w == "<" and i > 0 and IDENT.match(words[i - 1]):
            depth += 1
            continue
        if w == ">" and depth > 0:
            depth -= 1
            continue
        if depth:
            continue
        if w in ("=", "(", "[", "{"):
            if i == 0:
                return []
            prev = words[i - 1]
            if prev == "operator" or (i >= 2 and words[i - 2] == "operator"):
                return []
            if not IDENT.match(prev) or prev in ("decltype", "sizeof", "alignof", "noexcept"):
                return []
            if i >= 2 and words[i - 2] in ("::", "~", ".", "->"):
                return []  # a member defined out of its class, or a call
            if w == "(" and i == 1:
                return []  # a macro's use (TEST, INSTANTIATE_TEST_SUITE_P ...) or a call
            kind = "func" if w == "(" else "var"
            return [(prev, toks[i - 1][1], kind)]
        if w == "operator":
            return []
    # A plain declaration: "int g_count;"
    if len(words) >= 2 and IDENT.match(words[-1]) and words[-2] != "::":
        return [(words[-1], toks[-1][1], "var")]
    return []


def file_names(path):
    """The names a file defines at file scope: {(namespace path, name): (line, alias)}, alias
    the aliased type or namespace or None."""
    with open(path, encoding="utf-8", errors="replace") as f:
        code, macros = strip(f.read())
    found = {("#define", name): (line, None) for name, line in macros.items()}
    breaks = [m.start() for m in re.finditer("\n", code)]

    def line_of(offset):
        return bisect.bisect_right(breaks, offset) + 1

    # The namespaces around the current place, innermost last ('' for an anonymous one or a
    # linkage block, both transparent). Bodies (of classes, functions, initialisers) are
    # skipped whole: nothing in them is at file scope.
    scopes = []
    stmt = []  # the current statement's tokens, each (text, offset)

    def add(names):
        ns = "::".join(s for s in scopes if s)
        for name, offset, kind in names:
            if name not in EXEMPT:
                alias = kind[1:] if kind.startswith("=") else None
                found.setdefault((ns, name), (line_of(offset), alias))

    toks = TOKEN.finditer(code)
    while True:
        m = next(toks, None)
        if m is None:
            break
        t = m.group(0)
        if t == "namespace" and not stmt:
            name, rest = [], []
            for m2 in toks:
                if m2.group(0) in ("{", ";", "="):
                    break
                name.append(m2.group(0))
            else:
                break
            if m2.group(0) == "{":
                scopes.append("".join(n for n in name if n != "inline"))
                continue
            if m2.group(0) == "=":
                # A namespace alias: a name of its own.
                for m3 in toks:
                    if m3.group(0) == ";":
                        break
                    rest.append(m3.group(0))
                if name:
                    add([(name[0], m.start(), "=" + " ".join(rest))])
            continue
        if t == "{" and len(stmt) == 2 and stmt[0][0] == "extern" and stmt[1][0] == '""':
            scopes.append("")
            stmt = []
            continue
        if t == "}":
            if scopes:
                scopes.pop()  # the end of a namespace
            stmt = []
            continue
        if t == ";":
            # Neither a function or class only declared ("void f(int);", "class X;") nor a
            # statement whose names were taken at its initialiser's brace.
            forward = len(stmt) >= 2 and (stmt[0][0] in CLASS_KEYS or stmt[0][0] == "enum")
            if not forward and not any(w == "{" for w, _ in stmt):
                add([d for d in declared(stmt) if d[2] != "func"])
            stmt = []
            continue
        if t == "{":
            words = [w for w, _ in stmt if w != "{"]
            names = declared(stmt) if not any(w == "{" for w, _ in stmt) else []
            is_function = any(kind == "func" for _, _, kind in names) or (
                bool(words) and words[-1] == ")" and not names)
            add(names)
            pos = body_end(code, m.end())
            toks = TOKEN.finditer(code, pos)
            if words and words[0] == "enum" and (len(words) < 2 or words[1] not in CLASS_KEYS):
                # An unscoped enum: its enumerators are names of the enclosing scope.
                body = code[m.end():pos - 1]
                add([(e.group(1), m.end() + e.start(1), "var")
                     for e in re.finditer(r"(?:^|,)\s*([A-Za-z_]\w*)", body)])
            if is_function or (words and (words[0] in CLASS_KEYS or words[0] == "enum")):
                # A body ends the statement ("struct X {...} x;" leaves x out).
                stmt = [] if is_function else [("{", m.start()), ("}", m.start())]
            else:
                stmt.append(("{", m.start()))  # an initialiser: the statement goes on
            continue
        stmt.append((t, m.start()))
    return found


def programs(root, folders):
    """The test programs to look at: the *_test.cpp files of each folder, one program each."""
    out = {}
    for folder in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            files = sorted(f for f in filenames if f.endswith("_test.cpp"))
            if len(files) > 1:
                out[os.path.relpath(dirpath, root)] = files
    return out


def main():
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    progs = programs(root, sys.argv[1:] or ["tests"])
    clashes = []
    for folder, names in sorted(progs.items()):
        seen = {}
        for name in names:
            for key, (line, alias) in file_names(os.path.join(root, folder, name)).items():
                seen.setdefault(key, []).append(("%s:%d" % (name, line), alias))
        for (ns, name), defs in sorted(seen.items()):
            aliases = {alias for _, alias in defs}
            if len(defs) > 1 and (None in aliases or len(aliases) > 1):
                shown = "#define " + name if ns == "#define" else "::".join(filter(None, (ns, name)))
                clashes.append("%s: %s in %s" % (folder, shown, ", ".join(w for w, _ in defs)))
    if clashes:
        print("These names are defined by more than one test file of a program (its files are "
              "compiled together; give each file's helpers a namespace named after the file):",
              file=sys.stderr)
        for c in clashes:
            print("  " + c, file=sys.stderr)
        return 1
    files = sum(len(names) for names in progs.values())
    print("unity names: %d test files of %d programs, none defined twice" % (files, len(progs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
