classdef ColorTable
    % Named colours as constant properties, looked up by static methods.
    properties (Constant)
        NAMES = {'red', 'green', 'blue'}
        RGB = [1 0 0; 0 1 0; 0 0 1]
    end
    methods (Static)
        function rgb = lookup(name)
            k = find(strcmp(ColorTable.NAMES, name), 1);
            if isempty(k)
                error('colortable:unknown', 'No colour named %s', name);
            end
            rgb = ColorTable.RGB(k, :);
        end
        function name = first()
            name = ColorTable.NAMES{1};
        end
        function list()
            for k = 1:numel(ColorTable.NAMES)
                fprintf('%-6s %s\n', ColorTable.NAMES{k}, mat2str(ColorTable.RGB(k, :)));
            end
        end
    end
end
