#!/usr/bin/env python3
"""quirto-replay's --help, manual page and README list, from one text.

    replay_doc.py --header OUT.h             the --help text and option table
    replay_doc.py --man OUT.1 --version V --date D
    replay_doc.py --readme README.md         rewrites the README's list
    replay_doc.py --check-readme README.md   status 1 when it differs
    replay_doc.py --help-text | --list-options

The text is tools/replay_options.txt (--source names another).
"""

import argparse
import difflib
import os
import re
import sys
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
README_BEGIN = "<!-- quirto-replay's options: made from tools/replay_options.txt by tools/replay_doc.py -->"
README_END = "<!-- end of quirto-replay's options -->"
WIDTH = 79


def read_source(path):
    """The blocks of the text: (kind, argument, paragraphs)."""
    blocks = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#"):
                continue
            if line and not line[0].isspace():
                kind, _, arg = line.partition(" ")
                blocks.append([kind, arg.strip(), [[]]])
            elif not line.strip():
                if blocks and blocks[-1][2][-1]:
                    blocks[-1][2].append([])
            elif blocks:
                blocks[-1][2][-1].append(line.strip())
    out = []
    for kind, arg, paras in blocks:
        out.append((kind, arg, [" ".join(p) for p in paras if p]))
    return out


def read_examples(path):
    lines, inside = [], False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("example"):
                inside = True
            elif inside and line.startswith("    "):
                lines.append(line.strip())
            elif inside and line.strip():
                inside = False
    return lines


class Doc:
    def __init__(self, path):
        blocks = read_source(path)
        self.name = next(p for k, _, p in blocks if k == "name")[0]
        self.summary = next(p for k, _, p in blocks if k == "summary")
        self.words = [(a, p) for k, a, p in blocks if k == "word"]
        self.words_note = next((p for k, _, p in blocks if k == "words"), [])
        self.options = [(a, p) for k, a, p in blocks if k == "option"]
        self.statuses = [(a, p) for k, a, p in blocks if k == "status"]
        self.examples = read_examples(path)
        known = {"name", "summary", "word", "words", "option", "status", "example"}
        for k, _, _ in blocks:
            if k not in known:
                raise SystemExit(f"{path}: unknown block {k!r}")

    def option_names(self):
        """(name, takes a value) for every spelling of every option."""
        out = []
        for arg, _ in self.options:
            tokens = arg.replace(",", " ").split()
            takes_value = any(not t.startswith("-") for t in tokens)
            out += [(t, takes_value) for t in tokens if t.startswith("-")]
        return out

    def synopsis_items(self):
        items = []
        for arg, _ in self.options:
            if arg.startswith("-h"):
                continue
            items.append(f"[{arg}]")
        return items + ["WORD..."]


def plain(text):
    return text.replace("`", "")


def wrap(text, indent, first=""):
    return textwrap.fill(plain(text), WIDTH, initial_indent=first or indent,
                         subsequent_indent=indent, break_on_hyphens=False,
                         break_long_words=False)


def usage_lines(doc, lead, width=WIDTH):
    lines, line = [], lead
    for item in doc.synopsis_items():
        if len(line) + len(item) > width and line.strip() != lead.strip():
            lines.append(line.rstrip())
            line = " " * len(lead)
        line += item + " "
    return lines + [line.rstrip()]


def help_text(doc):
    lines = usage_lines(doc, "usage: quirto-replay ")
    lines.append("")
    lines += [wrap(p, "") for p in doc.summary]
    lines += ["", "Each WORD is one of:"]
    for arg, paras in doc.words:
        lines.append(wrap(" ".join(paras), " " * 16, f"  {arg:<13} "))
    lines += [wrap(p, "") for p in doc.words_note]
    lines += ["", "Options:"]
    for arg, paras in doc.options:
        head = f"  {arg}"
        if len(head) >= 20:
            lines.append(head)
            head = ""
        lines.append(wrap(" ".join(paras), " " * 20, f"{head:<20}"))
    lines += ["", "Exit status:"]
    for arg, paras in doc.statuses:
        lines.append(wrap(" ".join(paras), " " * 5, f"  {arg}  "))
    return "\n".join(lines) + "\n"


def c_string(text):
    out = []
    for line in text.splitlines(keepends=True):
        s = line.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
        out.append(f'    "{s}"')
    return "\n".join(out)


def header(doc):
    names = ",\n".join(f'    {{"{n}", {"true" if v else "false"}}}' for n, v in doc.option_names())
    return f"""// Made by tools/replay_doc.py from tools/replay_options.txt: edit that.
#pragma once

struct ReplayOption {{
    const char* name;
    bool takes_value;
}};

// every option quirto-replay knows, each spelling apart
inline constexpr ReplayOption replay_options[] = {{
{names}}};

inline constexpr char replay_usage_text[] =
{c_string(help_text(doc))};
"""


def roff(text):
    """Plain text as roff: code in bold, hyphens as minus signs."""
    text = text.replace("\\", "\\e").replace("-", "\\-").replace("'", "\\(aq")
    text = text.replace("...", "\\&...")
    text = re.sub(r"`([^`]*)`", r"\\fB\1\\fR", text)
    lines = textwrap.wrap(text, 78, break_on_hyphens=False, break_long_words=False)
    return "\n".join(("\\&" + l) if l[:1] in ".'" else l for l in lines)


def roff_arg(arg):
    """An option's head: its names in bold, its value in italics."""
    parts = re.split(r"(,\s*|\s+)", arg)
    out = []
    for p in parts:
        if not p.strip():
            continue
        p = p.strip()
        if p == ",":
            out.append("\\fR, \\fP")
        elif p.startswith("-"):
            out.append("\\fB" + p.replace("-", "\\-") + "\\fR")
        else:
            out.append(" \\fI" + p + "\\fR")
    return "".join(out)


def man_page(doc, version, date):
    m = [f'.TH QUIRTO\\-REPLAY 1 "{date}" "Quirto {version}" "User Commands"',
         ".SH NAME", "quirto\\-replay \\- " + roff(doc.name),
         ".SH SYNOPSIS", ".B quirto\\-replay"]
    for arg, _ in doc.options:
        if arg.startswith("-h"):
            continue
        name, _, value = arg.partition(" ")
        if value:
            m.append(f'.RB [ {name.replace("-", chr(92) + "-")}\n.IR {value} ]')
        else:
            m.append(f'.RB [ {name.replace("-", chr(92) + "-")} ]')
    m.append(".IR WORD ...")
    m.append(".SH DESCRIPTION")
    m.append(".B quirto\\-replay")
    m.append(roff(doc.summary[0][0].lower() + doc.summary[0][1:]))
    for p in doc.summary[1:]:
        m += [".PP", roff(p)]
    m += [".PP", "Each", ".I WORD", "is one of:"]
    for arg, paras in doc.words:
        m += [".TP", "\\fB" + roff(arg) + "\\fR"]
        m.append(roff(" ".join(paras)))
    for p in doc.words_note:
        m += [".PP", roff(p)]
    m.append(".SH OPTIONS")
    for arg, paras in doc.options:
        m += [".TP", roff_arg(arg)]
        m += [roff(p) if i == 0 else ".IP\n" + roff(p) for i, p in enumerate(paras)]
    m.append(".SH EXIT STATUS")
    for arg, paras in doc.statuses:
        m += [".TP", f".B {arg}"]
        m.append(roff(" ".join(paras)))
    if doc.examples:
        m += [".SH EXAMPLE", "The first screen, then a visualization 4 s into its run:", ".PP", ".EX"]
        m += [l.replace("-", "\\-") for l in doc.examples]
        m.append(".EE")
    m += [".SH SEE ALSO", ".BR quirto (1)", ".SH AUTHORS", "Equipe Quirto."]
    return "\n".join(m) + "\n"


def readme_block(doc):
    b = [README_BEGIN, ""] + usage_lines(doc, "    quirto-replay ") + [""]
    b += [textwrap.fill(p, 76) for p in doc.summary]
    b += ["", "Each WORD is one of:", ""]
    for arg, paras in doc.words:
        b.append(textwrap.fill(f"- `{arg}`: " + " ".join(paras), 76, subsequent_indent="  ",
                               break_on_hyphens=False, break_long_words=False))
    b.append("")
    b += [textwrap.fill(p, 76) for p in doc.words_note]
    b += ["", "Options:", ""]
    for arg, paras in doc.options:
        names = ", ".join(f"`{n.strip()}`" for n in arg.split(","))
        b.append(textwrap.fill(f"- {names}: " + " ".join(paras), 76, subsequent_indent="  ",
                               break_on_hyphens=False, break_long_words=False))
    b += ["", "Exit status:", "", "| Status | When |", "|---|---|"]
    for arg, paras in doc.statuses:
        b.append(f"| {arg} | " + " ".join(paras) + " |")
    b += ["", README_END]
    return "\n".join(b)


def readme_with_block(text, block):
    begin, end = text.find(README_BEGIN), text.find(README_END)
    if begin < 0 or end < begin:
        raise SystemExit(f"the README has no block between {README_BEGIN!r} and {README_END!r}")
    return text[:begin] + block + text[end + len(README_END):]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=os.path.join(HERE, "replay_options.txt"))
    parser.add_argument("--header")
    parser.add_argument("--man")
    parser.add_argument("--version", default="")
    parser.add_argument("--date", default="")
    parser.add_argument("--readme")
    parser.add_argument("--check-readme")
    parser.add_argument("--help-text", action="store_true", help="print the --help text")
    parser.add_argument("--list-options", action="store_true", help="print each option's names")
    args = parser.parse_args()
    doc = Doc(args.source)

    def write(path, text):
        # unchanged files keep their time, so nothing is rebuilt for them
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    return
        except OSError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    if args.help_text:
        sys.stdout.write(help_text(doc))
    if args.list_options:
        for name, takes_value in doc.option_names():
            print(name, "VALUE" if takes_value else "")
    if args.header:
        write(args.header, header(doc))
    if args.man:
        write(args.man, man_page(doc, args.version, args.date))
    if args.readme:
        with open(args.readme, encoding="utf-8") as f:
            text = f.read()
        write(args.readme, readme_with_block(text, readme_block(doc)))
    if args.check_readme:
        with open(args.check_readme, encoding="utf-8") as f:
            text = f.read()
        want = readme_with_block(text, readme_block(doc))
        if want != text:
            sys.stdout.writelines(difflib.unified_diff(text.splitlines(True), want.splitlines(True),
                                                       args.check_readme, "made from the options text"))
            print("The README's list of quirto-replay's options is not the one made from "
                  "tools/replay_options.txt: python3 tools/replay_doc.py --readme README.md writes it.")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
