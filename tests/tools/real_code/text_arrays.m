function out = text_arrays(names)
% Character rows and cell arrays of text, as older code builds them.
greeting = strcat('Hello, ', names, '!');
n = cellfun(@length, greeting);
long = greeting(n > 8);
parts = regexp('a-b-c', '-', 'split');
joined = sprintf('%s+', parts{:});
joined = joined(1:end-1);
if ~isempty(strfind(joined, 'b')) && strncmp(joined, 'a', 1)
    joined = strrep(joined, '+', ' plus ');
end
s = '';
for k = 1:numel(names)
    s = [s sprintf('%d:%s ', k, names{k})]; %#ok<AGROW>
end
quoted = 'She said ''hi''';
t = strtrim(s);
u = upper(t(1:min(2, end)));
p = sprintf('%5s', 'x');
e = regexprep('banana', 'an', '');
rows = char('short', 'longer row');
padded = cellstr(rows);
nl = sprintf('\n');
num = sprintf('%d items', numel(names));
out = [long(:); {joined; quoted; t; u; p; e; num}; padded];
disp(nl);
end
