// The page's lesson: the lesson of the page's address or of a file opened
// or dropped on the page starts the program with its values; "Partilhar"
// gives the current values as a link, a QR code and an <iframe>; "Guardar
// aula", "Dados" and "Imagem" download the values, the last run's data and
// the screen. The lesson's format and its checks are the program's own
// (src/entry/lesson.cpp), so the page refuses what the window refuses.
(function () {
  'use strict';
  var q = Module.quirto;
  var l = { csv_parts: [], report: [] };
  Module.quirto_lesson = l;

  function $(id) { return document.getElementById(id); }
  var report_box = $('lesson-report');
  var report_list = $('lesson-report-list');
  var share = $('share');
  var file_input = $('lesson-file');
  var actions = $('lesson-actions');
  var menu_button = $('lesson-menu');
  var say = $('lesson-status');

  function tell(text) {
    if (!say) return;
    say.textContent = '';
    // a fresh text is announced even when it repeats the last one
    setTimeout(function () { say.textContent = text; }, 50);
  }

  // Keys typed into the lesson's own controls are theirs, not the program's.
  q.key_elsewhere = function (e) {
    var t = e.target;
    return !!(t && t.closest && t.closest('#share, #lesson-report, #lesson-actions, #lesson-menu'));
  };

  // --- reading a lesson --------------------------------------------------
  // Hands bytes to the program's reader; the next start applies them.
  function read_bytes(bytes, address) {
    var at = Module._web_lesson_text(), room = Module._web_lesson_text_capacity();
    var n = Math.min(bytes.length, room);
    HEAPU8.set(bytes.subarray(0, n), at);
    Module._web_read_lesson(n, address ? 1 : 0);
    l.report = [];
    for (var i = 0; i < Module._web_lesson_lines(); ++i) l.report.push(UTF8ToString(Module._web_lesson_line(i)));
  }
  function show_report(source) {
    if (!report_box) return;
    report_list.textContent = '';
    l.report.forEach(function (line) {
      var li = document.createElement('li');
      li.textContent = line;
      report_list.appendChild(li);
    });
    $('lesson-report-source').textContent = source;
    report_box.hidden = l.report.length === 0;
  }
  // Called before the program's first start: the address's lesson.
  q.before_start = function () {
    read_bytes(new TextEncoder().encode(location.href), true);
    if (l.report.length) show_report('Itens da aula do endereço que não foram aplicados:');
  };
  function start_with_file(file) {
    if (!file) return;
    // the student's own values would be lost
    if (q.ended_status === null && Module._web_values_changed() &&
        !window.confirm('Abrir a aula "' + file.name + '" recomeça o programa com os valores dela. Continuar?')) return;
    // one byte more than a lesson may hold: the program says it is too large
    var room = Module._web_lesson_text_capacity();
    file.slice(0, room).arrayBuffer().then(function (buffer) {
      q.start_over(function () {
        read_bytes(new Uint8Array(buffer), false);
      });
      show_report('Itens da aula "' + file.name + '" que não foram aplicados:');
      tell(Module._web_lesson_present() ? 'Aula "' + file.name + '" aberta.' : 'A aula "' + file.name +
        '" não foi aberta.');
    });
  }
  window.addEventListener('hashchange', function () {
    q.start_over(q.before_start);
  });
  if (file_input) {
    file_input.addEventListener('change', function () {
      start_with_file(file_input.files[0]);
      file_input.value = '';
    });
  }
  window.addEventListener('dragover', function (e) {
    if (e.dataTransfer && Array.from(e.dataTransfer.types).indexOf('Files') >= 0) e.preventDefault();
  });
  window.addEventListener('drop', function (e) {
    if (!e.dataTransfer || !e.dataTransfer.files.length) return;
    e.preventDefault();
    start_with_file(e.dataTransfer.files[0]);
  });

  // --- what goes out -----------------------------------------------------
  function stamp() {
    var d = new Date();
    function two(n) { return (n < 10 ? '0' : '') + n; }
    return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + '-' + two(d.getHours()) +
      two(d.getMinutes()) + two(d.getSeconds());
  }
  function download(blob, name) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }
  l.pairs = function () { return UTF8ToString(Module._web_write_lesson(0)); };
  l.link = function () { return location.href.split('#')[0].split('?')[0] + '#' + l.pairs(); };
  l.lesson_file = function () { return UTF8ToString(Module._web_write_lesson(1)); };
  l.csv = function () {
    l.csv_parts = [];
    if (!Module._web_write_csv()) return null;
    return new Blob(l.csv_parts, { type: 'text/csv;charset=utf-8' });
  };
  l.image = function () {
    var h = Module._web_render_screen_image();
    var c = document.createElement('canvas');
    c.width = 640;
    c.height = h;
    var at = Module._web_screen_image();
    var img = new ImageData(new Uint8ClampedArray(HEAPU8.slice(at, at + 640 * h * 4).buffer), 640, h);
    c.getContext('2d').putImageData(img, 0, 0);
    return new Promise(function (resolve) { c.toBlob(resolve, 'image/png'); });
  };

  // text shown in field, to the clipboard (by selecting the field where the
  // clipboard is not offered: plain http on a classroom's network)
  function copy(text, field) {
    if (navigator.clipboard && window.isSecureContext) return navigator.clipboard.writeText(text);
    field.focus();
    field.select();
    return document.execCommand('copy') ? Promise.resolve() : Promise.reject(new Error('copy'));
  }
  function open_share() {
    var link = l.link();
    $('share-link').value = link;
    $('share-embed').value = '<iframe src="' + link.replace(/&/g, '&amp;').replace(/"/g, '&quot;') +
      '" width="800" height="600" style="border:0" allow="fullscreen; autoplay" title="Quirto"></iframe>';
    var holder = $('share-qr');
    holder.textContent = '';
    var code = Module.quirto_qr.svg(link, 'Código QR do link da aula');
    if (code) holder.appendChild(code);
    $('share-local').hidden = location.protocol !== 'file:';
    share.showModal();
    copy(link).then(function () { tell('Link copiado.'); }, function () { tell('Copie o link do campo.'); });
  }

  var handlers = {
    open: function () { file_input.click(); },
    share: open_share,
    save: function () {
      download(new Blob([l.lesson_file()], { type: 'text/plain;charset=utf-8' }), 'aula-' + stamp() + '.quirto');
      tell('Aula guardada.');
    },
    data: function () {
      var blob = l.csv();
      if (!blob) { tell('Ainda não houve visualização: escolha "Visualizar" no menu "Gráficos".'); return; }
      download(blob, 'quirto-dados-' + stamp() + '.csv');
      tell('Dados guardados.');
    },
    image: function () {
      l.image().then(function (blob) { download(blob, 'quirto-tela-' + stamp() + '.png'); tell('Imagem guardada.'); });
    },
  };
  function close_menu() {
    if (!menu_button) return;
    menu_button.setAttribute('aria-expanded', 'false');
    actions.hidden = true;
  }
  if (actions) {
    actions.addEventListener('click', function (e) {
      var b = e.target.closest('button[data-lesson]');
      if (!b) return;
      close_menu();
      handlers[b.dataset.lesson]();
      if (b.dataset.lesson !== 'share' && b.dataset.lesson !== 'open') $('screen').focus();
    });
    actions.addEventListener('keydown', function (e) {
      if (e.key !== 'Escape') return;
      close_menu();
      menu_button.focus();
    });
  }
  if (menu_button) {
    menu_button.addEventListener('click', function () {
      var open = actions.hidden;
      menu_button.setAttribute('aria-expanded', open ? 'true' : 'false');
      actions.hidden = !open;
      if (open) actions.querySelector('button').focus();
      else $('screen').focus();
    });
    // a tap or click elsewhere closes the menu
    window.addEventListener('pointerdown', function (e) {
      if (!actions.hidden && !e.target.closest('#lesson-actions, #lesson-menu')) close_menu();
    });
  }
  if (share) {
    $('share-copy').addEventListener('click', function () {
      copy($('share-link').value, $('share-link')).then(function () { tell('Link copiado.'); }, function () { tell('Não foi possível copiar.'); });
    });
    $('share-copy-embed').addEventListener('click', function () {
      var t = $('share-embed');
      copy(t.value, t).then(function () { tell('Código copiado.'); }, function () { tell('Não foi possível copiar.'); });
    });
    $('share-close').addEventListener('click', function () { share.close(); });
    share.addEventListener('close', function () { $('screen').focus(); });
  }
  if (report_box) {
    $('lesson-report-close').addEventListener('click', function () {
      report_box.hidden = true;
      $('screen').focus();
    });
  }
})();
