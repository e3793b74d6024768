function data = read_table(fname, varargin)
%READ_TABLE Read a delimited text file into a struct array.
%   DATA = READ_TABLE(FNAME) reads FNAME; READ_TABLE(FNAME, 'Delimiter', ';')
%   uses another delimiter.
p = struct('Delimiter', ',', 'Header', true);
for k = 1:2:numel(varargin)
    p.(varargin{k}) = varargin{k+1};
end
fid = fopen(fname, 'r');
if fid < 0
    error('read_table:open', 'Cannot open "%s".', fname);
end
cleaner = onCleanup(@() fclose(fid));
names = {};
if p.Header
    line = fgetl(fid);
    names = strtrim(regexp(line, p.Delimiter, 'split'));
    names = regexprep(names, '[^A-Za-z0-9_]', '_');
end
data = struct([]);
row = 0;
while true
    line = fgetl(fid);
    if ~ischar(line), break; end
    if isempty(strtrim(line)) || line(1) == '#', continue; end
    row = row + 1;
    parts = regexp(line, p.Delimiter, 'split');
    for c = 1:numel(parts)
        v = str2double(parts{c});
        if isnan(v), v = strtrim(parts{c}); end
        if c <= numel(names), f = names{c}; else, f = sprintf('col%d', c); end
        data(row).(f) = v;
    end
end
fprintf('%d rows read from %s\n', row, fname);
end
