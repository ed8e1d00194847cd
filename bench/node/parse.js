// node parse.js PLAYLIST: parses a playlist file with iptv-playlist-parser and
// prints one JSON object per entry, with the same keys as m3u-dump, so that the
// two whole processes read, parse and write a comparable amount.
'use strict'

const fs = require('fs')
const parser = require('iptv-playlist-parser')

if (process.argv.length !== 3) {
  process.stderr.write('usage: node parse.js PLAYLIST\n')
  process.exit(2)
}

const playlist = parser.parse(fs.readFileSync(process.argv[2], 'utf8'))
const lines = playlist.items.map(item =>
  JSON.stringify({
    id: item.tvg.id,
    name: item.name,
    logoUrl: item.tvg.logo,
    streamUrl: item.url,
    category: item.group.title
  })
)
process.stdout.write(lines.length ? lines.join('\n') + '\n' : '')
