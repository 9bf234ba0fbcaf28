#!/usr/bin/env python3
"""Finishes the browser version's site after it is built:

- SITE/sw.js, the service worker, from its template: the build's version
  names its cache, and every other file of the site is kept in it;
- ONEFILE, the page as one self-contained file that works opened from disk:
  the style sheet, scripts and icons inside it, the wasm as base64 in a data
  block that the page's modules hand to the program as its `wasmBinary`. It has no manifest and no service
  worker (a page from disk has no origin for them);
- with --notices, SITE/licencas.html ("Licenças"), the licence and the
  third-party notices of what the page holds, which ONEFILE carries too, in
  a comment at its top (ONEFILE drops the page's link to licencas.html).

    pack-web.py --site DIR --version V --sw-template web/sw.js.in --onefile quirto.html
                [--notices LICENSE THIRD-PARTY-NOTICES]
"""
import argparse
import base64
import html
import json
import mimetypes
import os
import re
import sys

TYPES = {'.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon', '.css': 'text/css'}


def site_files(site):
    files = []
    for root, _, names in os.walk(site):
        for n in names:
            rel = os.path.relpath(os.path.join(root, n), site).replace(os.sep, '/')
            if rel != 'sw.js' and not n.startswith('.'):
                files.append(rel)
    return ['./'] + sorted(files)


def write(path, text):
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(tmp, path)


def service_worker(site, version, template):
    with open(template, encoding='utf-8') as f:
        text = f.read()
    if not re.fullmatch(r'[0-9A-Za-z._+-]+', version):
        sys.exit('pack-web: %r is not a version' % version)
    text = text.replace('@QUIRTO_VERSION@', version)
    text = text.replace('@QUIRTO_FILES@', json.dumps(site_files(site)))
    write(os.path.join(site, 'sw.js'), text)


def local(site, href):
    """The site's file that href names, or None for anything else."""
    if re.match(r'^[a-z][a-z0-9+.-]*:|^//|^/', href, re.I):
        return None
    path = os.path.normpath(os.path.join(site, href.split('#')[0].split('?')[0]))
    if not path.startswith(os.path.normpath(site) + os.sep) or not os.path.isfile(path):
        return None
    return path


def read(path, mode='r'):
    with open(path, mode, **({} if 'b' in mode else {'encoding': 'utf-8'})) as f:
        return f.read()


def script_text(text):
    # A script's text ends at the first "</script"; the program's never has
    # one, but a future one must not cut the page short.
    return re.sub(r'</(script)', r'<\\/\1', text, flags=re.I)


def data_url(path):
    ext = os.path.splitext(path)[1].lower()
    kind = TYPES.get(ext) or mimetypes.guess_type(path)[0] or 'application/octet-stream'
    return 'data:%s;base64,%s' % (kind, base64.b64encode(read(path, 'rb')).decode('ascii'))


def attr(tag, name):
    m = re.search(r'\s%s\s*=\s*(?:"([^"]*)"|\'([^\']*)\')' % name, tag, re.I)
    return None if not m else (m.group(1) if m.group(1) is not None else m.group(2))


def notices_text(paths):
    return '\n\n'.join(read(p).rstrip('\n') for p in paths) + '\n'


def notices_page(site, text):
    write(os.path.join(site, 'licencas.html'),
          '<!DOCTYPE html>\n<html lang="pt">\n<head>\n<meta charset="utf-8">\n'
          '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
          '<title>Quirto: Licenças</title>\n</head>\n<body>\n<h1>Licenças</h1>\n'
          '<pre lang="en">\n%s</pre>\n</body>\n</html>\n' % html.escape(text, quote=False))


def one_file(site, out, notices='', guide_url=''):
    page = read(os.path.join(site, 'index.html'))
    seen_program = False

    def link(m):
        tag = m.group(0)
        rel = (attr(tag, 'rel') or '').lower().split()
        href = attr(tag, 'href') or ''
        if 'manifest' in rel:
            return ''
        path = local(site, href)
        if path is None:
            return tag
        if 'stylesheet' in rel:
            return '<style>\n%s</style>' % read(path).replace('</style', '<\\/style')
        return tag.replace(href, data_url(path), 1)

    def script(m):
        nonlocal seen_program
        tag, src = m.group(0), attr(m.group(1), 'src')
        if src is None:
            return tag
        if os.path.basename(src) == 'sw-register.js':
            return ''
        path = local(site, src)
        if path is None:
            return tag
        text = script_text(read(path))
        if os.path.basename(src) == 'quirto.js':
            # the bundle of the page's modules, with the program's code in a
            # data block it reads (web/main.js) instead of fetching it
            seen_program = True
            wasm = base64.b64encode(read(os.path.join(site, 'quirto.wasm'), 'rb')).decode('ascii')
            return ('<script type="application/octet-stream" id="quirto-wasm">%s</script>\n'
                    '<script type="module">\n%s</script>' % (wasm, text))
        return '<script>\n%s</script>' % text

    page = re.sub(r'<link\b[^>]*>', link, page, flags=re.I)
    # A file opened from disk has no licencas.html beside it: its notices
    # ride in the comment at its top, so the page's link to them goes.
    page = re.sub(r'[ \t]*<a\b[^>]*\shref="licencas\.html"[^>]*>.*?</a>[ \t]*\n?', '', page, flags=re.I | re.S)
    # Nor the guide's folder: its link goes to the guide's web address, or
    # says where the guide is (the page's script shows the title on a click).
    if guide_url:
        guide = 'href="%s"' % html.escape(guide_url, quote=True)
    else:
        guide = ('href="#guia" data-absent title="O guia do professor não vem neste arquivo: ele está no site do '
                 'Quirto, na pasta guia/."')
    page, n = re.subn(r'href="guia/index\.html"', guide, page, count=1)
    if n != 1:
        sys.exit('pack-web: %s/index.html has no link to guia/index.html' % site)
    page = re.sub(r'<script\b([^>]*)>\s*</script>', script, page, flags=re.I)
    if not seen_program:
        sys.exit('pack-web: %s/index.html does not load quirto.js' % site)
    if notices:
        # no comment may hold "-->" (nor "--!>"), which would end it
        comment = '<!--\n%s-->\n' % notices.replace('--!>', '-- !>').replace('-->', '-- >')
        doctype = re.match(r'\s*<!DOCTYPE[^>]*>\n?', page, re.I)
        at = doctype.end() if doctype else 0
        page = page[:at] + comment + page[at:]
    write(out, page)


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--site', required=True)
    p.add_argument('--version', required=True)
    p.add_argument('--sw-template', required=True)
    p.add_argument('--onefile', required=True)
    p.add_argument('--notices', nargs='+', default=[])
    p.add_argument('--guide-url', default='')
    a = p.parse_args()
    notices = notices_text(a.notices) if a.notices else ''
    if notices:
        notices_page(a.site, notices)
    service_worker(a.site, a.version, a.sw_template)
    one_file(a.site, a.onefile, notices, a.guide_url)
    return 0


if __name__ == '__main__':
    sys.exit(main())
