// "Pacote SCORM" of a teacher's copy, in the one-file page: the page itself
// with the student's copy of the lesson in it (index.html), imsmanifest.xml
// and the SCORM 1.2 schema files, as a zip (scripts/make-scorm.py makes
// the same from the command line). Written here, stored without
// compression: a zip's few structures are less than a library would add
// to the page.
import adlcp from './scorm/adlcp_rootv1p2.xsd';
import imscp from './scorm/imscp_rootv1p1p2.xsd';
import imsmd from './scorm/imsmd_rootv1p2p1.xsd';
import ims_xml from './scorm/ims_xml.xsd';
import manifest_model from './scorm/imsmanifest.xml';
import { own_source } from './own_source.js';

export function available() { return own_source !== null; }

function escape_xml(s) {
  return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// The manifest's model (packaging/scorm/imsmanifest.xml, which
// scripts/make-scorm.py fills too) with the package's identifier and title.
export function manifest(identifier, title) {
  const t = escape_xml(title);
  return manifest_model.replace('@IDENTIFIER@', () => identifier).replace(/@TITLE@/g, () => t);
}


// The page with the lesson's pairs in a block of their own, read when the
// page starts (web/lesson.js); any block the page held gives way.
function with_lesson(page, pairs) {
  const cleared = page.replace(/<script type="text\/plain" id="quirto-lesson">[^<]*<\/script>\n?/, '');
  const at = cleared.lastIndexOf('</body>');
  return cleared.slice(0, at) + '<script type="text/plain" id="quirto-lesson">' + pairs + '</script>\n' +
    cleared.slice(at);
}

let crc_table = null;
function crc32(bytes) {
  if (!crc_table) {
    crc_table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crc_table[n] = c >>> 0;
    }
  }
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) c = crc_table[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// A zip of stored entries, dated 2020-01-01 as make-scorm.py dates them.
export function zip(entries) {
  const encoder = new TextEncoder();
  const date = ((2020 - 1980) << 9) | (1 << 5) | 1;
  const parts = [], central = [];
  let offset = 0;
  for (const [name, data] of entries) {
    const n = encoder.encode(name), crc = crc32(data);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, 20, true);
    local.setUint16(6, 0x0800, true);  // UTF-8 names
    local.setUint16(10, 0, true);
    local.setUint16(12, date, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, data.length, true);
    local.setUint32(22, data.length, true);
    local.setUint16(26, n.length, true);
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014b50, true);
    entry.setUint16(4, 0x0314, true);
    entry.setUint16(6, 20, true);
    entry.setUint16(8, 0x0800, true);
    entry.setUint16(14, date, true);
    entry.setUint32(16, crc, true);
    entry.setUint32(20, data.length, true);
    entry.setUint32(24, data.length, true);
    entry.setUint16(28, n.length, true);
    entry.setUint32(38, (0o100644 << 16) >>> 0, true);
    entry.setUint32(42, offset, true);
    parts.push(new Uint8Array(local.buffer), n, data);
    central.push(new Uint8Array(entry.buffer), n);
    offset += 30 + n.length + data.length;
  }
  const size = central.reduce((s, p) => s + p.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, size, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...central, new Uint8Array(end.buffer)], { type: 'application/zip' });
}

// The package of the student's copy (pairs) under title.
export function scorm_package(pairs, title) {
  const encoder = new TextEncoder();
  return zip([
    ['imsmanifest.xml', encoder.encode(manifest('quirto-desafio', title || 'Quirto'))],
    ['index.html', encoder.encode(with_lesson(own_source, pairs))],
    ['imscp_rootv1p1p2.xsd', encoder.encode(imscp)],
    ['imsmd_rootv1p2p1.xsd', encoder.encode(imsmd)],
    ['adlcp_rootv1p2.xsd', encoder.encode(adlcp)],
    ['ims_xml.xsd', encoder.encode(ims_xml)],
  ]);
}
