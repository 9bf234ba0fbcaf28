#!/usr/bin/env python3
"""The teachers' guide: its pictures, its HTML pages and its checks.

    guia.py pictures REPLAY OUT_DIR     makes every picture of imagens.txt
    guia.py data REPLAY OUT_DIR         the CSV of each lesson of DATA
    guia.py html OUT_DIR                writes the guide's HTML pages
    guia.py check-numbers REPLAY        every marked number against the program
    guia.py check-lessons REPLAY        every lesson link against its file
    guia.py check-links HTML_DIR        no broken link or picture in the pages

Everything is read from this folder: the pages (*.md), the pictures' table
(imagens.txt), the lessons (aulas/*.quirto) and where each lesson leaves the
program (aulas/aulas.txt).
"""
import html
import math
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
LESSONS = os.path.join(HERE, 'aulas')

# The pages in reading order: file, title in the navigation.
PAGES = [
    ('index.md', 'Início'),
    ('telas.md', 'As telas'),
    ('modelo.md', 'O modelo'),
    ('aulas.md', 'Planos de aula'),
    ('aula-periodo.md', 'Aula: o período'),
    ('aula-fase.md', 'Aula: a fase'),
    ('aula-energia.md', 'Aula: a energia'),
    ('aula-amortecimento.md', 'Aula: o amortecimento'),
    ('aula-laboratorio.md', 'Aula: a mola de verdade'),
    ('formato.md', 'Aulas em link e arquivo'),
    ('desafio.md', 'O desafio do professor'),
    ('inclusao.md', 'Recursos de inclusão'),
    ('perguntas.md', 'Perguntas frequentes'),
]

# The results panel: where each value is drawn (the right end of its text,
# in the replay's text log) and the label it stands under. The time is at
# the same place in both views.
PANEL = {
    (527, 37): 'Tempo',
    (437, 77): 'Posição',
    (437, 117): 'Velocidade',
    (437, 157): 'Aceleração',
    (590, 77): 'Energia Mecânica',
    (590, 117): 'Energia Potencial',
    (590, 157): 'Energia Cinética',
    (437, 87): 'Período',
    (437, 137): 'Freqüência',
    (567, 87): 'Freqüência Angular',
    (567, 137): 'Força',
}

# The lesson names and the dialog field each one fills when typed by hand:
# (dialog, field number, field width). Dialogs: the motion values of
# "Dados", the time options of "Dados", the display options of "Gráficos".
FIELDS = {
    'amplitude': ('motion', 1, 12), 'fase': ('motion', 2, 12), 'k': ('motion', 3, 12),
    'massa': ('motion', 4, 12), 'atrito': ('motion', 5, 12),
    'passo': ('time', 1, 4), 't0': ('time', 2, 12),
    'modo': ('display', 1, 0), 'velocidade': ('display', 2, 3), 'escala': ('display', 3, 12),
}
DIALOG_FIELDS = {'motion': 5, 'time': 2, 'display': 3}
# From the "Dados" menu with its first item highlighted, the keys that open
# each dialog, and those that bring the same menu and item back after Esc
# has closed it.
DIALOG_OPEN = {'motion': ['Enter'], 'time': ['Down', 'Enter'], 'display': ['Right', 'Down', 'Enter']}
DIALOG_BACK = {'motion': [], 'time': ['Up'], 'display': ['Left']}


def fail(msg):
    sys.exit('guia.py: ' + msg)


def read(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


def parse_lesson_text(text):
    """A lesson's name=value pairs, in order ('#' starts a comment)."""
    pairs = []
    for line in text.splitlines():
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        name, eq, value = line.partition('=')
        if not eq:
            fail('not a name=value line: %r' % line)
        pairs.append((name.strip(), value.strip()))
    return pairs


def lesson_pairs(name):
    return parse_lesson_text(read(os.path.join(LESSONS, name + '.quirto')))


def link_pairs(address):
    """The pairs after '#' or '?' of a lesson link."""
    m = re.search(r'[#?](.*)$', address)
    if not m:
        return []
    return [tuple(urllib.parse.unquote(p).split('=', 1)) for p in m.group(1).split('&') if p]


def typed_words(pairs):
    """The keys that type a lesson's values into the dialogs, from the
    "Dados" menu as the about box leaves it, back to that same menu."""
    values = {n: v for n, v in pairs if n != 'v'}
    unknown = set(values) - set(FIELDS)
    if unknown:
        fail('unknown lesson names: %s' % ', '.join(sorted(unknown)))
    words = []
    for dialog in ('motion', 'time', 'display'):
        mine = {FIELDS[n][1]: (n, v) for n, v in values.items() if FIELDS[n][0] == dialog}
        if not mine:
            continue
        words += DIALOG_OPEN[dialog]
        for field in range(1, max(mine) + 1):
            if field in mine:
                name, value = mine[field]
                width = FIELDS[name][2]
                if name == 'modo':
                    if value == 'manual':
                        words.append('Space')
                else:
                    # the field starts on its value with the cursor on its
                    # first column: Del empties it, then the value is typed
                    text = '%04d' % int(value) if name == 'passo' else value.replace('.', ',')
                    words += ['Del'] * width + ["'%s'" % text]
            # Tab stores the value; Esc on the next field, which holds a
            # valid value already, closes the dialog (Esc on the typed field
            # would give its first value back).
            words.append('Tab')
        words.append('Esc')
        words += DIALOG_BACK[dialog]
    return words


def replay_has_lessons(replay):
    out = subprocess.run([replay, '--help'], capture_output=True, text=True)
    return '--lesson' in out.stdout + out.stderr


def lesson_start(replay, name):
    """The replay arguments that open lesson NAME and close the about box."""
    path = os.path.join(LESSONS, name + '.quirto')
    if replay_has_lessons(replay):
        return ['--lesson', path, 'Esc']
    return ['Esc'] + typed_words(lesson_pairs(name))


def expand(words):
    out = []
    for w in words:
        m = re.fullmatch(r'(.+)\*(\d+)', w)
        out += [m.group(1)] * int(m.group(2)) if m and not w.startswith("'") else [w]
    return out


def table(path):
    """Lines of NAME WORDS..., comments and blank lines skipped."""
    rows = []
    for line in read(path).splitlines():
        if line.strip() and not line.lstrip().startswith('#'):
            name, *words = line.split()
            rows.append((name, words))
    return rows


def replay(replay_bin, args, out_dir, texts=None):
    """Runs the replay tool; words go through a script file, so that quoted
    texts keep their blanks."""
    opts = []
    words = []
    it = iter(args)
    for a in it:
        if a in ('--lesson', '--csv', '--graphics-fails', '--cores', '--leitura'):
            opts.append(a)
            if a != '--graphics-fails':
                opts.append(next(it))
        else:
            words.append(a)
    with tempfile.NamedTemporaryFile('w', suffix='.words', delete=False, encoding='utf-8') as f:
        f.write('\n'.join(expand(words)) + '\n')
        script = f.name
    try:
        cmd = [replay_bin, '--out', out_dir] + opts + (['--texts', texts] if texts else []) + ['--script', script]
        res = subprocess.run(cmd, capture_output=True, text=True)
    finally:
        os.unlink(script)
    if res.returncode not in (0, 1):
        fail('%s failed (%d): %s' % (' '.join(cmd), res.returncode, res.stderr.strip()))
    return res


# --- pictures -------------------------------------------------------------

def pictures(replay_bin, out_dir):
    """Every picture of imagens.txt into OUT_DIR/NAME.png. A line is NAME,
    then optionally aula=LESSON (the lesson opened and the about box
    closed), then the words, which hold shot:NAME once for each picture."""
    os.makedirs(out_dir, exist_ok=True)
    made = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, words in table(os.path.join(HERE, 'imagens.txt')):
            start = []
            if words and words[0].startswith('aula='):
                start = lesson_start(replay_bin, words[0][5:])
                words = words[1:]
            replay(replay_bin, start + words, tmp)
            for w in words:
                if w.startswith('shot:'):
                    shot = w[5:]
                    os.replace(os.path.join(tmp, shot + '.png'), os.path.join(out_dir, shot + '.png'))
                    made.append(shot + '.png')
    if len(set(made)) != len(made):
        fail('a picture name is used twice in imagens.txt')
    return made


# --- the program's numbers ------------------------------------------------

def panel_instants(log_path):
    """The instants the results panel showed, in order: for each, a dict of
    label -> text as drawn. A new instant starts where the time is drawn;
    the values that did not change are carried over."""
    instants = []
    current = {}
    line_re = re.compile(r'^(\d+) (\d+) \d+ \d+ \d+ \d+ \d+ 15 "(.*)"$')
    for line in read(log_path).splitlines():
        m = line_re.match(line)
        if not m:
            continue
        label = PANEL.get((int(m.group(1)), int(m.group(2))))
        if label is None:
            continue
        text = m.group(3).strip()
        if label == 'Tempo':
            current = dict(current)
            current['Tempo'] = text
            instants.append(current)
        elif instants:
            current[label] = text
    return instants


def number(text):
    return float(text.replace(',', '.'))


def decrement(run):
    """The logarithmic decrement read as a student reads it from the run's
    data (the CSV where there is one, else the panel's values): ln of the
    ratio of the first two maxima of the position."""
    if run.rows:
        series = [(r['Tempo'], r['Posição']) for r in run.rows]
    else:
        series = [(i['Tempo'], number(i['Posição'])) for i in run.instants if 'Posição' in i]
    # an instant shown twice (a new sweep starts on the last one's instant)
    # is one row of data
    xs = list(dict(series).values())
    peaks = [xs[i] for i in range(1, len(xs) - 1) if xs[i - 1] < xs[i] >= xs[i + 1] and xs[i] > 0]
    if len(peaks) < 2:
        fail('fewer than two maxima of the position in the run')
    return math.log(peaks[0] / peaks[1])


MARK = re.compile(r'<span class="n"((?: data-[a-z]+="[^"]*")+)>([^<]+)</span>')

# Names that a mark's data-calc may use: the panel's values at the marked
# instant, the lesson's values (the program's defaults where the lesson
# sets none) and a few functions.
CALC_NAMES = {'Tempo': 't', 'Posição': 'x', 'Velocidade': 'v', 'Aceleração': 'a',
              'Energia Mecânica': 'EM', 'Energia Potencial': 'Ep', 'Energia Cinética': 'Ec',
              'Período': 'T', 'Freqüência': 'f', 'Freqüência Angular': 'w', 'Força': 'F'}
LESSON_DEFAULTS = {'amplitude': 0.5, 'fase': 0.0, 'k': 200.0, 'massa': 10.0, 'atrito': 0.0, 't0': 0.0}


def marks():
    """Every marked number of the pages: (page, attributes, text). A mark
    names its lesson (data-aula) and either a value of the results panel
    (data-grandeza, its label) or a calculation from them (data-calc); with
    data-t, at the instant whose time the panel showed as that text."""
    found = []
    for page, _ in PAGES:
        for m in MARK.finditer(read(os.path.join(HERE, page))):
            attrs = dict(re.findall(r'data-([a-z]+)="([^"]*)"', m.group(1)))
            found.append((page, attrs, m.group(2)))
    return found


class Run:
    """What the program showed in one lesson: the results panel's instants
    and, where the replay tool writes it, the CSV's rows (label -> number)."""

    def __init__(self, instants, rows, csv_path):
        self.instants, self.rows, self.csv_path = instants, rows, csv_path


def csv_rows(path):
    with open(path, encoding='utf-8-sig') as f:
        lines = f.read().splitlines()
    header = next(i for i, line in enumerate(lines) if line.startswith('Tempo (s);'))
    labels = [re.sub(r' \(.*\)$', '', c) for c in lines[header].split(';')]
    return [dict(zip(labels, map(number, line.split(';')))) for line in lines[header + 1:] if line]


def lesson_run(replay_bin, name, tmp):
    steps = dict(table(os.path.join(LESSONS, 'aulas.txt')))
    if name not in steps:
        fail('lesson %s is not in aulas/aulas.txt' % name)
    log = os.path.join(tmp, name + '.log')
    csv = os.path.join(tmp, name + '.csv') if replay_has_lessons(replay_bin) else None
    replay(replay_bin, lesson_start(replay_bin, name) + (['--csv', csv] if csv else []) + steps[name], tmp,
           texts=log)
    return Run(panel_instants(log), csv_rows(csv) if csv else None, csv)


def instant(instants, at):
    chosen = [i for i in instants if at is None or i['Tempo'] == at]
    return chosen[-1] if chosen else None


def calc(expr, lesson, shown, run):
    names = {'sqrt': math.sqrt, 'exp': math.exp, 'log': math.log, 'pi': math.pi, 'cos_rad': math.cos,
             'decremento': lambda: decrement(run), 'pos': lambda t: csv_value(run, t, 'Posição')}
    names.update(LESSON_DEFAULTS)
    names.update({n: number(v) for n, v in lesson_pairs(lesson) if n in LESSON_DEFAULTS})
    names['A'], names['m'], names['b'] = names['amplitude'], names['massa'], names['atrito']
    names.update({CALC_NAMES[k]: number(v) for k, v in shown.items()})
    return eval(expr, {'__builtins__': {}}, names)  # the guide's own expressions


def csv_value(run, t, label):
    """The CSV's value of LABEL at time t (the last row of that time)."""
    rows = [r for r in run.rows or [] if t is None or abs(r['Tempo'] - t) < 1e-9]
    return rows[-1][label] if rows else None


def decimal_text(value, like):
    decimals = len(like.split(',')[1]) if ',' in like else 0
    return ('%.*f' % (decimals, value)).replace('.', ',')


def marked_value(attrs, text, lesson, run):
    """What the program shows for a mark, as text, or None."""
    if attrs.get('fonte') == 'csv':
        value = csv_value(run, number(attrs['t']) if 't' in attrs else None, attrs['grandeza'])
        return None if value is None else decimal_text(value, text)
    shown = instant(run.instants, attrs.get('t'))
    if shown is None:
        return None
    if 'calc' in attrs:
        return decimal_text(calc(attrs['calc'], lesson, shown, run), text)
    return shown.get(attrs.get('grandeza'))


def check_numbers(replay_bin):
    found = marks()
    if not found:
        fail('no marked number in the pages')
    bad = 0
    with tempfile.TemporaryDirectory() as tmp:
        runs = {}
        for page, attrs, text in found:
            lesson = attrs.get('aula')
            if lesson not in runs:
                runs[lesson] = lesson_run(replay_bin, lesson, tmp)
            got = marked_value(attrs, text, lesson, runs[lesson])
            if got != text:
                print('%s: %s of lesson %s%s is %s in the guide, %s in the program' %
                      (page, attrs.get('grandeza') or attrs.get('calc'), lesson,
                       ' at t = %s s' % attrs['t'] if 't' in attrs else '', text, got))
                bad += 1
    print('%d marked numbers, %d lessons, %d differ' % (len(found), len(runs), bad))
    return 1 if bad else 0


# The lessons whose run's data the guide carries as aulas/NAME.csv, for a
# spreadsheet.
DATA = ['amortecimento']


def data_files(replay_bin, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name in DATA:
            run = lesson_run(replay_bin, name, tmp)
            if not run.csv_path:
                fail('the replay tool writes no CSV')
            os.replace(run.csv_path, os.path.join(out_dir, name + '.csv'))
    return [n + '.csv' for n in DATA]


LINK = re.compile(r'\((?:\.\./)?(?:quirto\.html|index\.html)(#v=1[^)\s]*)\)')


def check_lessons(replay_bin):
    """Every lesson link of the pages names the same pairs as one of the
    lesson files, and every lesson opens without a refused item."""
    files = {n[:-7]: lesson_pairs(n[:-7]) for n in os.listdir(LESSONS) if n.endswith('.quirto')}
    bad = 0
    links = 0
    for page, _ in PAGES:
        for m in LINK.finditer(read(os.path.join(HERE, page))):
            links += 1
            pairs = link_pairs(m.group(1))
            if pairs not in files.values():
                print('%s: the link %s matches no lesson file' % (page, m.group(1)))
                bad += 1
    if replay_has_lessons(replay_bin):
        with tempfile.TemporaryDirectory() as tmp:
            for name in sorted(files):
                path = os.path.join(LESSONS, name + '.quirto')
                res = subprocess.run([replay_bin, '--out', tmp, '--lesson', path, 'Esc'],
                                     capture_output=True, text=True)
                if res.returncode != 0 or res.stderr.strip():
                    print('lesson %s: exit %d: %s' % (name, res.returncode, res.stderr.strip()))
                    bad += 1
    else:
        print('(the replay tool opens no lesson: only the links were compared with the files)')
    print('%d lesson links, %d lesson files, %d faults' % (links, len(files), bad))
    return 1 if bad else 0


# --- HTML -----------------------------------------------------------------

TEMPLATE = '''<!doctype html>
<html lang="pt-BR">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title} · Guia do professor · Quirto</title>
<link rel="icon" href="quirto.svg" type="image/svg+xml">
<link rel="stylesheet" href="guia.css">
</head>
<body>
<header>
<p class="marca"><a href="index.html">Quirto · Guia do professor</a></p>
<nav aria-label="Páginas do guia"><ul>
{nav}
</ul></nav>
</header>
<main>
{body}
</main>
<footer>
<nav aria-label="Página anterior e seguinte">{prev_next}</nav>
</footer>
</body>
</html>
'''


def markdown_module():
    try:
        import markdown
    except ImportError:
        # Debian's python3-markdown, under another Python 3 than Debian's own
        sys.path.append('/usr/lib/python3/dist-packages')
        import markdown
    return markdown


def copy(src, dst):
    with open(src, 'rb') as f, open(dst, 'wb') as g:
        g.write(f.read())


def html_pages(out_dir):
    md = markdown_module()
    os.makedirs(os.path.join(out_dir, 'imagens'), exist_ok=True)
    for i, (page, title) in enumerate(PAGES):
        text = read(os.path.join(HERE, page))
        # links between the pages' sources become links between the pages
        text = re.sub(r'\]\(([a-z-]+)\.md(#[^)]*)?\)', lambda m: '](%s.html%s)' % (m.group(1), m.group(2) or ''),
                      text)
        body = md.markdown(text, extensions=['tables', 'attr_list', 'md_in_html', 'toc'],
                           extension_configs={'toc': {'permalink': False}})
        name = page[:-3] + '.html'
        nav = '\n'.join('<li><a href="%s.html"%s>%s</a></li>' %
                        (p[:-3], ' aria-current="page"' if p == page else '', html.escape(t))
                        for p, t in PAGES)
        links = []
        if i > 0:
            links.append('<a rel="prev" href="%s.html">← %s</a>' % (PAGES[i - 1][0][:-3], html.escape(PAGES[i - 1][1])))
        if i + 1 < len(PAGES):
            links.append('<a rel="next" href="%s.html">%s →</a>' % (PAGES[i + 1][0][:-3], html.escape(PAGES[i + 1][1])))
        with open(os.path.join(out_dir, name), 'w', encoding='utf-8') as f:
            f.write(TEMPLATE.format(title=html.escape(title), nav=nav, body=body, prev_next=' '.join(links)))
    copy(os.path.join(HERE, 'guia.css'), os.path.join(out_dir, 'guia.css'))
    copy(os.path.join(HERE, '..', '..', 'assets', 'icon', 'quirto.svg'), os.path.join(out_dir, 'quirto.svg'))
    for n in sorted(os.listdir(os.path.join(HERE, 'imagens'))):
        if n.endswith('.png'):
            copy(os.path.join(HERE, 'imagens', n), os.path.join(out_dir, 'imagens', n))
    os.makedirs(os.path.join(out_dir, 'aulas'), exist_ok=True)
    for n in sorted(os.listdir(LESSONS)):
        if n.endswith(('.quirto', '.csv')):
            copy(os.path.join(LESSONS, n), os.path.join(out_dir, 'aulas', n))
    return 0


def check_links(html_dir, program_page=None):
    """Every href and src of the pages names a file that exists (and, for
    "#id", an id of that page). Links to other sites are not followed; a
    link to the program's page (../index.html, ../quirto.html) counts when
    PROGRAM_PAGE exists."""
    from html.parser import HTMLParser

    class Refs(HTMLParser):
        def __init__(self):
            super().__init__()
            self.refs, self.ids = [], set()

        def handle_starttag(self, tag, attrs):
            for k, v in attrs:
                if k == 'id':
                    self.ids.add(v)
                if (k == 'href' and tag in ('a', 'link')) or (k == 'src' and tag in ('img', 'script', 'iframe')):
                    self.refs.append(v)

    parsed = {}
    for n in os.listdir(html_dir):
        if n.endswith('.html'):
            p = Refs()
            p.feed(read(os.path.join(html_dir, n)))
            parsed[n] = p
    bad = 0
    count = 0
    for n, p in sorted(parsed.items()):
        for ref in p.refs:
            count += 1
            if re.match(r'^[a-z][a-z0-9+.-]*:|^//', ref, re.I):
                continue
            target, _, frag = ref.partition('#')
            target = target.split('?')[0]
            if target in ('../index.html', '../quirto.html'):
                if program_page is None or os.path.isfile(program_page):
                    continue
            path = os.path.normpath(os.path.join(html_dir, target or n))
            if not os.path.isfile(path):
                print('%s: broken link %s' % (n, ref))
                bad += 1
            elif frag and target in ('', n) and frag not in p.ids:
                print('%s: no id %s' % (n, ref))
                bad += 1
            elif frag and target.endswith('.html') and os.path.basename(target) in parsed \
                    and not frag.startswith('v=') and frag not in parsed[os.path.basename(target)].ids:
                print('%s: no id %s' % (n, ref))
                bad += 1
    print('%d pages, %d links and pictures, %d broken' % (len(parsed), count, bad))
    return 1 if bad else 0


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    cmd, arg = argv[1], argv[2]
    if cmd == 'pictures':
        made = pictures(arg, argv[3])
        print('%d pictures' % len(made))
        return 0
    if cmd == 'data':
        print('%d data files' % len(data_files(arg, argv[3])))
        return 0
    if cmd == 'html':
        return html_pages(arg)
    if cmd == 'check-numbers':
        return check_numbers(arg)
    if cmd == 'check-lessons':
        return check_lessons(arg)
    if cmd == 'check-links':
        return check_links(arg, argv[3] if len(argv) > 3 else None)
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
