#!/usr/bin/env python3
"""Writes a SCORM 1.2 package of a lesson: the one-file page with the
student's copy of the lesson inside it (index.html), imsmanifest.xml and the
SCORM 1.2 schema files the manifest names. The page finds the LMS's API and
reports the challenge's status and score; outside an LMS it runs as the
one-file page does.

Usage: make-scorm.py --page quirto.html --replay quirto-replay --lesson FILE --out ZIP
"""
import argparse
import html
import os
import subprocess
import sys
import urllib.parse
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCHEMAS = os.path.join(HERE, '..', 'packaging', 'scorm')
SCHEMA_FILES = ['imscp_rootv1p1p2.xsd', 'imsmd_rootv1p2p1.xsd', 'adlcp_rootv1p2.xsd', 'ims_xml.xsd']
# The zip's entries carry this date, so that one lesson gives one package.
STAMP = (2020, 1, 1, 0, 0, 0)


def manifest(identifier, title):
    """The manifest's model, which the page's "Pacote SCORM" fills too, with
    the package's identifier and title."""
    with open(os.path.join(SCHEMAS, 'imsmanifest.xml'), encoding='utf-8') as f:
        model = f.read()
    return model.replace('@IDENTIFIER@', identifier).replace('@TITLE@', html.escape(title, quote=True))


def student_pairs(replay, lesson):
    out = subprocess.run([replay, '--lesson', lesson, '--student-link'], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit('make-scorm: ' + (out.stderr.strip() or 'the lesson cannot be read'))
    return out.stdout.strip()


def with_lesson(page, pairs):
    """The page with the lesson in a block of its own, read when the address
    brings none."""
    # a script's text is taken as it stands: the pairs are percent-encoded,
    # so they hold no "<" that could end it
    if '<' in pairs or '\n' in pairs:
        sys.exit('make-scorm: the lesson\'s pairs are not a link')
    block = '<script type="text/plain" id="quirto-lesson">' + pairs + '</script>\n'
    at = page.rfind('</body>')
    if at < 0:
        sys.exit('make-scorm: the page has no </body>')
    return page[:at] + block + page[at:]


def main():
    a = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    a.add_argument('--page', required=True)
    a.add_argument('--replay', required=True)
    a.add_argument('--lesson', required=True)
    a.add_argument('--out', required=True)
    args = a.parse_args()
    pairs = student_pairs(args.replay, args.lesson)
    title = 'Quirto'
    for p in pairs.split('&'):
        if p.startswith('titulo='):
            title = urllib.parse.unquote(p[len('titulo='):])
    with open(args.page, encoding='utf-8') as f:
        page = f.read()
    name = os.path.splitext(os.path.basename(args.lesson))[0]
    identifier = 'quirto-' + ''.join(c if c.isalnum() else '-' for c in name)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    entries = [('imsmanifest.xml', manifest(identifier, title).encode()),
               ('index.html', with_lesson(page, pairs).encode())]
    for s in SCHEMA_FILES:
        with open(os.path.join(SCHEMAS, s), 'rb') as f:
            entries.append((s, f.read()))
    tmp = args.out + '.tmp'
    with zipfile.ZipFile(tmp, 'w', zipfile.ZIP_DEFLATED) as z:
        for n, data in entries:
            info = zipfile.ZipInfo(n, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, data)
    os.replace(tmp, args.out)
    print('%s: %d bytes' % (args.out, os.path.getsize(args.out)))


if __name__ == '__main__':
    main()
